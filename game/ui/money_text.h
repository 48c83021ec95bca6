#pragma once
// The short texts every money and place display uses: money in at most four figures with a
// thousands (k), millions (m) or billions (g) letter, and places as English ordinals.
#include <cstdint>
#include <string>

namespace gravelrun {

// The figures as written, never rounded: 1999 is "1.9k", 12345 "12.3k", 1500000 "1.5m". A negative
// amount reads as the minus sign before the short form of its size ("-1.2k").
std::string GetShortMoneyType(int64_t count);

// 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 22nd, 101st... (negative numbers keep their sign).
std::string EnglishOrdinal(int64_t number);
// The suffix alone: "st", "nd", "rd" or "th".
const char* EnglishOrdinalSuffix(int64_t number);

}  // namespace gravelrun
