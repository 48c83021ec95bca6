/*
 * Builds random identifiers from two 64-bit draws of the shared generator and checks text for the
 * same lower-case shape.
 */
#include "engine/core/guid.h"

#include "engine/core/random.h"

namespace engine {

std::string NewGuid() {
    static const char* hex = "0123456789abcdef";
    std::mt19937_64& r = Random::Shared();
    uint64_t a = r(), b = r();
    // Version 4, variant 1, like the platform's random GUIDs.
    a = (a & 0xffffffffffff0fffull) | 0x0000000000004000ull;
    // The top two bits become binary 10, so the fourth group starts with 8, 9, a or b.
    b = (b & 0x3fffffffffffffffull) | 0x8000000000000000ull;
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        const uint64_t word = i < 16 ? a : b;
        // Highest digit first: i = 0 shifts by 60, i = 15 by 0, and i = 16 starts again at 60 in
        // b.
        const int shift = 60 - 4 * (i % 16);
        out.push_back(hex[(word >> shift) & 0xf]);
        if (i == 7 || i == 11 || i == 15 || i == 19) out.push_back('-');
    }
    return out;
}

// Checks the shape only, not the version or variant digits; upper-case digits are refused.
bool IsGuidText(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
