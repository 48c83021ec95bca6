#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// The draws must give these very numbers on every standard library: seeded races are compared
// between the desktop and the browser build, whose libraries turn generator output into numbers
// differently. A change here changes every seeded race.
TEST(RandomDraws, GoldenValuesFromBothGeneratorWidths) {
    std::mt19937_64 wide(42);
    std::mt19937 narrow(42);
    const std::array<uint64_t, 4> below = {406, 824, 450, 662};
    for (uint64_t v : below) EXPECT_EQ(engine::RandomBelow(wide, 1000), v);
    const std::array<int64_t, 4> ints = {1, 2, 4, -2};
    for (int64_t v : ints) EXPECT_EQ(engine::RandomInt(narrow, -5, 5), v);
    const std::array<float, 3> floats = {0x1.421794p+1f, -0x1.8797b4p+0f, 0x1.bee66p-1f};
    for (float v : floats) EXPECT_EQ(engine::RandomFloat(wide, -2.0f, 3.0f), v);
    const std::array<float, 3> closed = {0x1.3b63f4p+0f, 0x1.4799d4p+0f, 0x1.1941bp+0f};
    for (float v : closed) EXPECT_EQ(engine::RandomFloatClosed(narrow, 0.5f, 1.5f), v);
    EXPECT_EQ(engine::RandomUnit(narrow), 0x1.319658284fe1ap-1);
    EXPECT_EQ(engine::RandomUnit(narrow), 0x1.c88861e49fbdp-2);
    EXPECT_EQ(engine::RandomUnit(wide), 0x1.7dd645e8fadeep-2);
    EXPECT_EQ(engine::RandomUnit(wide), 0x1.187273d8bae7ep-2);
}

TEST(RandomDraws, StayInTheirRangesAndReachEveryValue) {
    std::mt19937 g(7);
    std::array<int, 7> seen{};
    for (int i = 0; i < 7000; ++i) {
        const int64_t v = engine::RandomInt(g, -3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        ++seen[static_cast<size_t>(v + 3)];
    }
    // Each of seven values about a thousand times: a biased or off-by-one draw shows here.
    for (int n : seen) EXPECT_NEAR(n, 1000, 150);
    for (int i = 0; i < 10000; ++i) {
        const float f = engine::RandomFloat(g, 1.0f, 1.0f + 0x1.0p-20f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LT(f, 1.0f + 0x1.0p-20f);
        const double u = engine::RandomUnit(g);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(RandomDraws, EmptyAndDegenerateRanges) {
    std::mt19937_64 g(1);
    EXPECT_EQ(engine::RandomBelow(g, 0), 0u);
    EXPECT_EQ(engine::RandomIndex(g, 1), 0u);
    EXPECT_EQ(engine::RandomInt(g, 5, 5), 5);
    EXPECT_EQ(engine::RandomInt(g, 5, 2), 5);
    EXPECT_EQ(engine::RandomFloat(g, 2.0f, 2.0f), 2.0f);
    EXPECT_EQ(engine::RandomFloatClosed(g, 3.0f, 1.0f), 3.0f);
    // The whole 64-bit range has no overflow in its span.
    const int64_t lo = std::numeric_limits<int64_t>::min();
    const int64_t hi = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < 100; ++i) (void)engine::RandomInt(g, lo, hi);
}

TEST(RandomDraws, ClosedRangeReachesBothEnds) {
    // A word of all zero or all one bits at the top gives the ends exactly.
    struct Fixed {
        using result_type = uint32_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return UINT32_MAX; }
        result_type value;
        result_type operator()() { return value; }
    };
    Fixed zero{0}, ones{UINT32_MAX};
    EXPECT_EQ(engine::RandomFloatClosed(zero, -1.5f, 2.5f), -1.5f);
    EXPECT_EQ(engine::RandomFloatClosed(ones, -1.5f, 2.5f), 2.5f);
    EXPECT_EQ(engine::RandomFloat(zero, -1.5f, 2.5f), -1.5f);
    EXPECT_LT(engine::RandomFloat(ones, -1.5f, 2.5f), 2.5f);
}

}  // namespace
