#pragma once
// The framework's random generators and the draws it makes from them. Every generator is seeded
// through the engine's program seed, so a run with --seed repeats exactly.
#include <cstdint>
#include <random>

#include "engine/core/random.h"

namespace brindle {

using RandomGenerator = std::mt19937_64;

struct RandomExt {
    // A new generator seeded from the program seed (or the clock when none was given).
    static RandomGenerator MakeGenerator() { return RandomGenerator(engine::Random::NextSeed()); }

    // [0, 1) with 53 random bits.
    static double NextDouble(RandomGenerator& random) { return engine::RandomUnit(random); }
    // A non-negative integer below 2^31 - 1.
    static int32_t Next(RandomGenerator& random) {
        return static_cast<int32_t>(NextBelow(random, 2147483647u));
    }
    // [0, maxExclusive); 0 when maxExclusive <= 0.
    static int32_t Next(RandomGenerator& random, int32_t maxExclusive) {
        if (maxExclusive <= 0) return 0;
        return static_cast<int32_t>(NextBelow(random, static_cast<uint64_t>(maxExclusive)));
    }
    // [min, maxExclusive); min when the range is empty.
    static int32_t Next(RandomGenerator& random, int32_t min, int32_t maxExclusive) {
        if (maxExclusive <= min) return min;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
        return static_cast<int32_t>(min + static_cast<int64_t>(NextBelow(random, span)));
    }

    static float NextFloat(RandomGenerator& random, float min, float max) {
        return static_cast<float>(min + (static_cast<double>(max) - min) * NextDouble(random));
    }
    static bool NextBool(RandomGenerator& random) { return Next(random) > 1073741823; }

  private:
    // Uniform in [0, bound) without modulo bias.
    static uint64_t NextBelow(RandomGenerator& random, uint64_t bound) {
        return engine::RandomBelow(random, bound);
    }
};

}  // namespace brindle
