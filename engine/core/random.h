#pragma once
// The program's random generators. Every generator is made here, seeded from the program seed when
// one was given (--seed), otherwise from the clock, so a seeded run repeats exactly.
#include <cstdint>
#include <optional>
#include <random>

namespace engine {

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
