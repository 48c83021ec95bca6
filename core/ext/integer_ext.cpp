#include "core/ext/integer_ext.h"

#include <cmath>

namespace brindle {
namespace {

// Digits of a non-negative number with a comma between groups of three.
std::string Grouped(uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
        out.push_back(digits[k]);
    }
    return out;
}

}  // namespace

int IntegerExt::MapAsIndex(int i, float step, int length) {
    return static_cast<int>(
        std::floor(std::fmod(static_cast<float>(i) / step, static_cast<float>(length))));
}

std::string IntegerExt::FormatAsSize(int64_t bytes) {
    static const char* const kSuffixes[] = {"Bytes", "KB", "MB", "GB", "TB", "PB"};
    constexpr int kLast = 5;
    if (bytes < 0) {
        // Nothing negative is ever divided: it stays in bytes.
        const uint64_t magnitude = 0 - static_cast<uint64_t>(bytes);
        return "-" + Grouped(magnitude) + ".0" + kSuffixes[0];
    }
    // A step is taken while bytes / 1024^(i+1), rounded half to even, is at least 1, that is while
    // bytes > 512 * 1024^i. Past the last suffix the value stays in petabytes instead of running
    // off the table.
    const uint64_t b = static_cast<uint64_t>(bytes);
    int i = 0;
    uint64_t divisor = 1;
    while (i < kLast && b > 512 * divisor) {
        divisor *= 1024;
        ++i;
    }
    // b / divisor to one decimal, halves away from zero as number formatting rounds.
    const uint64_t whole = b / divisor;
    const uint64_t rest = b % divisor;  // < 2^50, so rest * 10 cannot overflow
    uint64_t tenths = (rest * 10) / divisor;
    const uint64_t leftover = (rest * 10) % divisor;
    uint64_t units = whole;
    if (leftover * 2 >= divisor && divisor > 1) ++tenths;
    if (tenths == 10) {
        tenths = 0;
        ++units;
    }
    return Grouped(units) + "." + std::to_string(tenths) + kSuffixes[i];
}

}  // namespace brindle
