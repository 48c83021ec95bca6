/*
 * Keeps one process-wide seed state and derives generator seeds by mixing a base value with a
 * running counter. The shared generator behind Value and Range takes its seed from the same
 * sequence whenever the program seed is set.
 */
#include "engine/core/random.h"

#include <chrono>

namespace engine {
namespace {
struct SeedState {
    std::optional<uint64_t> seed;
    uint64_t counter = 0;
    std::mt19937_64 shared{std::random_device{}()};
};
SeedState& S() {
    static SeedState s;
    return s;
}
uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
}  // namespace

void Random::SetProgramSeed(std::optional<uint64_t> seed) {
    S().seed = seed;
    S().counter = 0;
    // Comes last because NextSeed reads the seed and counter just set. The shared generator takes
    // count 1, so the next caller gets count 2.
    S().shared.seed(NextSeed());
}

std::optional<uint64_t> Random::programSeed() {
    return S().seed;
}

uint64_t Random::NextSeed() {
    SeedState& s = S();
    // The counter rises before use: with seed 5, the first call mixes 5 + 0x1000, the second 5 +
    // 0x2000.
    if (s.seed) return SplitMix(*s.seed + 0x1000 * ++s.counter);
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return SplitMix(static_cast<uint64_t>(now) + ++s.counter);
}

std::mt19937_64& Random::Shared() {
    return S().shared;
}

float Random::Value() {
    return RandomFloat(Shared(), 0.0f, 1.0f);
}

float Random::Range(float min, float max) {
    return RandomFloat(Shared(), min, max);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return static_cast<int>(RandomInt(Shared(), min, static_cast<int64_t>(maxExclusive) - 1));
}

}  // namespace engine
