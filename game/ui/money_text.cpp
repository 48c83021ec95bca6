/*
 * Turns integers into short display texts by working on their decimal digits. The short money form
 * picks its letter by the number of digits and cuts the text without any arithmetic on the amount;
 * the ordinal suffix depends on the last two digits. Both work on the unsigned size of the number.
 */
#include "game/ui/money_text.h"

namespace gravelrun {

std::string GetShortMoneyType(int64_t count) {
    // The sign is kept apart from the figures: counted among them, it would make -123 read "-.1k".
    const bool negative = count < 0;
    // Subtracting in unsigned arithmetic is defined even for the lowest int64_t, whose size does
    // not fit the signed type.
    const uint64_t size =
        negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    const std::string d = std::to_string(size);
    std::string out;
    switch (d.size()) {
        case 1:
        case 2:
        case 3:
            out = d;
            break;
        case 4:
            // One figure after the point is kept even when it is zero: 1050 reads "1.0k".
            out = d.substr(0, 1) + "." + d[1] + "k";
            break;
        case 5:
            out = d.substr(0, 2) + "." + d[2] + "k";
            break;
        case 6:
            out = d.substr(0, 3) + "." + d[3] + "k";
            break;
        case 7:
            out = d.substr(0, 1) + "." + d[1] + "m";
            break;
        case 8:
            out = d.substr(0, 2) + "." + d[2] + "m";
            break;
        case 9:
            out = d.substr(0, 3) + "." + d[3] + "m";
            break;
        case 10:
            out = d.substr(0, 1) + "." + d[1] + "g";
            break;
        default:
            // Eleven digits or more, from 10000000000 on; returned without a sign, so large
            // negative amounts read "max" too.
            return "max";
    }
    return negative ? "-" + out : out;
}

const char* EnglishOrdinalSuffix(int64_t number) {
    const uint64_t n =
        number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    const uint64_t lastTwo = n % 100;
    // Tested before the last digit, or 111 would become "111st".
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (n % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

std::string EnglishOrdinal(int64_t number) {
    return std::to_string(number) + EnglishOrdinalSuffix(number);
}

}  // namespace gravelrun
