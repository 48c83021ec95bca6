#include "mvvm/numbers_formatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brindle::mvvm {
namespace {

constexpr int kSignificantDigits = 15;

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// The decimal digits of |value| to 15 significant digits, rounded half away from zero at
// `decimals` places after the point: the integer part and the fraction part as digit texts.
// Rounding the decimal digits (not the binary value) keeps 10.05 -> "10.1" as it reads.
void RoundHalfAwayFromZero(double value, int decimals, std::string& whole, std::string& fraction) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, std::fabs(value));
    std::string digits;
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // Place the point: digits[0] has the weight 10^exponent.
    int pointAt = exponent + 1;  // number of digits before the point
    if (pointAt <= 0) {
        digits.insert(0, static_cast<size_t>(-pointAt + 1), '0');
        pointAt = 1;
    }
    if (static_cast<int>(digits.size()) < pointAt + decimals)
        digits.append(static_cast<size_t>(pointAt + decimals) - digits.size(), '0');
    const size_t keep = static_cast<size_t>(pointAt + decimals);
    const bool roundUp = keep < digits.size() && digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        int i = static_cast<int>(keep) - 1;
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
            digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++pointAt;
        }
    }
    whole = digits.substr(0, static_cast<size_t>(pointAt));
    fraction = digits.substr(static_cast<size_t>(pointAt));
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
}

bool AllZeros(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
}

// "0.#": at most one decimal, dropped when it is zero.
std::string OneOptionalDecimal(double value) {
    std::string whole, fraction;
    RoundHalfAwayFromZero(value, 1, whole, fraction);
    const bool negative = value < 0 && !(whole == "0" && AllZeros(fraction));
    std::string out = negative ? "-" : "";
    out += whole;
    if (!AllZeros(fraction)) out += "." + fraction;
    return out;
}

// "#,0": a whole number with "," between groups of three digits.
std::string GroupedWhole(double value) {
    std::string whole, fraction;
    RoundHalfAwayFromZero(value, 0, whole, fraction);
    std::string out;
    const int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += whole[static_cast<size_t>(i)];
    }
    return (value < 0 && whole != "0" ? "-" : "") + out;
}

}  // namespace

std::string NumbersFormatter::FormatDefault(double value, int maxDigitsAfterPoint) {
    if (!std::isfinite(value)) return NonFinite(value);
    const int digits = std::clamp(maxDigitsAfterPoint, 0, kSignificantDigits);
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    // Past 2^53 every double is whole already; scaling could only overflow.
    double rounded =
        std::fabs(scaled) < 9007199254740992.0 ? std::nearbyint(scaled) / scale : value;
    if (rounded == 0) rounded = 0;  // no "-0"
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*G", kSignificantDigits, rounded);
    return buf;
}

std::string BigNumbersFormatter::Format(double value, int maxDigitsAfterPoint) const {
    if (!std::isfinite(value) || value < 10000) return FormatDefault(value, maxDigitsAfterPoint);
    if (value < 100000) return OneOptionalDecimal(value / 1000) + "K";
    if (value < 10000000) return GroupedWhole(value / 1000) + "K";
    if (value < 100000000) return OneOptionalDecimal(value / 1000000) + "M";
    if (value < 10000000000) return GroupedWhole(value / 1000000) + "M";
    if (value < 100000000000) return OneOptionalDecimal(value / 1000000000) + "B";
    return GroupedWhole(value / 1000000000) + "B";
}

}  // namespace brindle::mvvm
