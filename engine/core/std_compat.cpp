/*
 * Turns floats and doubles into their shortest round-trip text and back, on top of printf and
 * strtod, over character ranges that carry no terminating zero. Writing looks for the fewest
 * digits that survive a read back, lays them out in fixed and in scientific form, and copies out
 * the shorter. Reading walks the grammar itself and gives strtod just the slice it has accepted.
 * The public overloads only choose the template's type.
 */
#include "engine/core/std_compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace engine::compat {
namespace {

// A float has to go through strtof: reading it as a double and narrowing would round twice, and
// could then disagree with the value the digit search is testing for.
template <class F>
F ReadBack(const char* text) {
    if constexpr (std::is_same_v<F, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// All or nothing: text that does not fit leaves the range untouched and returns `last`. No
// terminator is written; the returned pointer marks the end.
std::to_chars_result Put(char* first, char* last, const char* text, size_t n) {
    if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

template <class F>
std::to_chars_result ShortestToChars(char* first, char* last, F value) {
    // NaN must leave before the digit search, as it equals nothing, itself included. signbit also
    // tells -0 from 0, which a comparison cannot.
    if (std::isnan(value))
        return Put(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    if (std::isinf(value)) return Put(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
    if (value == 0)
        return Put(first, last, std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1);
    // The fewest significant digits that read back as the value; printf rounds correctly, so
    // those digits are the nearest of their length.
    constexpr int kMaxDigits = std::numeric_limits<F>::max_digits10;
    char sci[48];
    int digits = 1;
    // max_digits10 is 9 for float and 17 for double, enough for any value to read back, so the
    // loop leaves the matching text in sci. 0.1 stops at one digit, "1e-01".
    for (; digits <= kMaxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (ReadBack<F>(sci) == value) break;
    }
    // sci is "[-]d[.ddd]e±XX": its digits and decimal exponent.
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    char mantissa[32];
    int m = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa[m++] = *p;
    const int exponent = std::atoi(p + 1);
    const size_t sciLength = std::strlen(sci);

    // The fixed form of the same digits.
    std::string fixed;
    if (negative) fixed += '-';
    if (exponent >= 0) {
        // The digits end at or before the units place: 1500 is "1.5e+03", so m = 2 and exponent +
        // 1 = 4.
        if (m <= exponent + 1) {
            // A whole number: the zeros printf writes past the shortest digits are the value's
            // own digits, and as short; take them, as the standard form is the nearest text.
            char whole[400];
            // The largest double has 309 digits before the point, so the buffer also holds a sign
            // and the terminator.
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
            fixed = whole;
            if (ReadBack<F>(whole) != value) {
                fixed.assign(negative ? "-" : "");
                fixed.append(mantissa, static_cast<size_t>(m));
                fixed.append(static_cast<size_t>(exponent + 1 - m), '0');
            }
        } else {
            // 1234.5 has digits 12345 and exponent 3: four go before the point and 5 - 3 - 1 = 1
            // after it.
            fixed.append(mantissa, static_cast<size_t>(exponent + 1));
            fixed += '.';
            fixed.append(mantissa + exponent + 1, static_cast<size_t>(m - exponent - 1));
        }
    } else {
        fixed += "0.";
        // Exponent -3 gives two zeros after the point, so digits 125 become 0.00125.
        fixed.append(static_cast<size_t>(-exponent - 1), '0');
        fixed.append(mantissa, static_cast<size_t>(m));
    }
    // 0.001 ties with 1e-03 at five characters and stays fixed; 0.0001 is longer than 1e-04 and
    // goes out scientific.
    if (fixed.size() <= sciLength) return Put(first, last, fixed.data(), fixed.size());
    return Put(first, last, sci, sciLength);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// `word` must be lower case, since only the text is folded. Text that ends inside the word is no
// match.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// `value` is written only on success. Text with no number returns `first`, even past a minus sign;
// a number out of range returns the end of its text.
template <class F>
std::from_chars_result GeneralFromChars(const char* first, const char* last, F& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    // inf, infinity, nan and nan(chars).
    if (StartsWithNoCase(p, last, "inf")) {
        p += 3;
        if (StartsWithNoCase(p, last, "inity")) p += 5;
        value = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return {p, std::errc()};
    }
    if (StartsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            // The bracketed part counts only when it is closed: "nan(ab" ends right after "nan".
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || (*q >= 'a' && *q <= 'z') ||
                                 (*q >= 'A' && *q <= 'Z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value =
            negative ? -std::numeric_limits<F>::quiet_NaN() : std::numeric_limits<F>::quiet_NaN();
        return {p, std::errc()};
    }
    const char* digitsStart = p;
    bool any = false;
    while (p != last && IsDigit(*p)) ++p, any = true;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) ++p, any = true;
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." and "-" do not.
    if (!any) return {first, std::errc::invalid_argument};
    // An exponent counts only when digits follow it.
    if (p != last && (*p == 'e' || *p == 'E')) {
        // A separate cursor, so that "1e+" ends after the 1 and leaves "e+" unread.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;
        }
    }
    // strtod reads hex and leading spaces too: it only ever sees the checked text.
    std::string text(negative ? "-" : "");
    text.append(digitsStart, static_cast<size_t>(p - digitsStart));
    // strtod sets errno on a range error but never clears it, so an older ERANGE would be taken
    // for this parse's.
    errno = 0;
    const F parsed = ReadBack<F>(text.c_str());
    // ERANGE may also come with a subnormal result, which is still a usable value; only overflow
    // to infinity and underflow to zero are refused.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return ShortestToChars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return ShortestToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return GeneralFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return GeneralFromChars(first, last, value);
}

}  // namespace engine::compat
