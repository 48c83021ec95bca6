#pragma once
// The program's random generators. Every generator is made here, seeded from the program seed when
// one was given (--seed), otherwise from the clock, so a seeded run repeats exactly.
//
// The draws below are the ones to use with any generator: the standard library's distributions are
// free to turn the same generator output into different numbers (libstdc++ and libc++ do), so a
// seeded race would differ between builds. These turn the same bits into the same values on every
// standard library and platform.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <type_traits>

namespace engine {

namespace random_detail {
// Generators whose output is every value of a 32- or 64-bit word (the mersenne twisters).
template <class G>
constexpr int WordBits() {
    using W = typename G::result_type;
    static_assert(std::is_unsigned_v<W>, "a generator of unsigned words");
    static_assert(G::min() == 0, "a generator whose output starts at zero");
    if constexpr (G::max() == std::numeric_limits<uint64_t>::max())
        return 64;
    else {
        static_assert(G::max() == std::numeric_limits<uint32_t>::max(), "32 or 64 random bits");
        return 32;
    }
}
template <class G>
uint64_t Word(G& g) {
    return static_cast<uint64_t>(g());
}
}  // namespace random_detail

// Uniform in [0, bound), without modulo bias; 0 when bound is 0. A 32-bit generator draws one word
// per try, so its bound must fit in 32 bits.
template <class G>
uint64_t RandomBelow(G& g, uint64_t bound) {
    if (bound == 0) return 0;
    constexpr int bits = random_detail::WordBits<G>();
    constexpr uint64_t top =
        bits == 64 ? std::numeric_limits<uint64_t>::max() : std::numeric_limits<uint32_t>::max();
    if (bound - 1 > top) return 0;
    const uint64_t limit = top - top % bound;
    uint64_t r;
    do r = random_detail::Word(g);
    while (r >= limit);
    return r % bound;
}

// Uniform in [min, maxInclusive]; min when the range is empty.
template <class G>
int64_t RandomInt(G& g, int64_t min, int64_t maxInclusive) {
    if (maxInclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(maxInclusive) - static_cast<uint64_t>(min);
    return static_cast<int64_t>(static_cast<uint64_t>(min) + RandomBelow(g, span + 1));
}

// An index uniform in [0, count); 0 when count is 0.
template <class G>
size_t RandomIndex(G& g, size_t count) {
    return static_cast<size_t>(RandomBelow(g, count));
}

// [0, 1) with 53 random bits (two words from a 32-bit generator).
template <class G>
double RandomUnit(G& g) {
    uint64_t w = random_detail::Word(g);
    if constexpr (random_detail::WordBits<G>() == 32) w = (w << 32) | random_detail::Word(g);
    return static_cast<double>(w >> 11) * 0x1.0p-53;
}

// [min, max) from 24 random bits: min when the range is empty.
template <class G>
float RandomFloat(G& g, float min, float max) {
    if (!(min < max)) return min;
    const uint64_t w = random_detail::Word(g) >> (random_detail::WordBits<G>() - 24);
    const float u = static_cast<float>(w) * 0x1.0p-24f;
    const float v = min + (max - min) * u;
    // Rounding can reach max itself; the range stays half-open.
    return v < max ? v : std::nextafter(max, min);
}

// [min, max], both ends reachable, from 24 random bits; min when the range is empty.
template <class G>
float RandomFloatClosed(G& g, float min, float max) {
    if (!(min < max)) return min;
    const uint64_t w = random_detail::Word(g) >> (random_detail::WordBits<G>() - 24);
    const float u = static_cast<float>(w) / static_cast<float>((1u << 24) - 1);
    const float v = min + (max - min) * u;
    return v < max ? v : max;
}

class Random {
  public:
    // Sets the program seed; generators made afterwards derive from it.
    static void SetProgramSeed(std::optional<uint64_t> seed);
    static std::optional<uint64_t> programSeed();
    // A new seed for one generator: derived from the program seed (in order of asking) or the
    // clock.
    static uint64_t NextSeed();
    // The engine's shared generator (reseeded by SetProgramSeed).
    static std::mt19937_64& Shared();
    static float Range(float min, float max);  // [min, max)
    static int Range(int min, int maxExclusive);
    static float Value();  // [0, 1)
};

}  // namespace engine
