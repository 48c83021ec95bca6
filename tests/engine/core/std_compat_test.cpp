#include "engine/core/std_compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

// The browser build's library has no float to_chars/from_chars; its fallbacks must give the very
// texts and values of the standard ones (saves, JSON and the interface show these numbers).
template <class F, class Bits>
void CompareOnBitPatterns(uint64_t seed, int count) {
    std::mt19937_64 g(seed);
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        // Random bits, unlike evenly spread values, reach every exponent, subnormals and
        // infinities included. For float the cast keeps the low 32 bits.
        const auto bits = static_cast<Bits>(g());
        F v;
        std::memcpy(&v, &bits, sizeof v);
        // A NaN differs from itself, so the comparison of x and y below would report it every
        // time.
        if (std::isnan(v)) continue;
        char a[64], b[64];
        const auto ra = std::to_chars(a, a + sizeof a, v);
        const auto rb = engine::compat::FloatToChars(b, b + sizeof b, v);
        const std::string sa(a, ra.ptr), sb(b, rb.ptr);
        F x = 0, y = 0;
        // Both readers get the standard's text, so a difference in formatting cannot pass for one
        // in reading.
        const auto fa = std::from_chars(a, ra.ptr, x);
        const auto fb = engine::compat::FloatFromChars(a, ra.ptr, y);
        // The counter moves on a mismatch alone, so at most five are printed per call.
        if ((sa != sb || fa.ptr != fb.ptr || fa.ec != fb.ec || x != y) && shown++ < 5)
            ADD_FAILURE() << "bits " << bits << ": '" << sa << "' against '" << sb << "'";
    }
}

TEST(StdCompatFloatChars, ShortestTextsAndReadingMatchTheStandardOnes) {
    CompareOnBitPatterns<float, uint32_t>(1, 30000);
    CompareOnBitPatterns<double, uint64_t>(2, 30000);
    const float floats[] = {1e-45f, 1.17549435e-38f, 3.4028235e38f, 123456792.f, 1e20f, 0.1f, 100.f,
                            1e7f,   1.5e-7f,         16777216.f,    0.3f,        -0.0f};
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: it is stored as 9007199254740992.
    const double doubles[] = {5e-324, 1.7976931348623157e308, 1e23, 9007199254740993.0, 0.1, 1e22};
    char a[64], b[64];
    for (float v : floats) {
        const auto ra = std::to_chars(a, a + sizeof a, v);
        const auto rb = engine::compat::FloatToChars(b, b + sizeof b, v);
        EXPECT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr));
    }
    for (double v : doubles) {
        const auto ra = std::to_chars(a, a + sizeof a, v);
        const auto rb = engine::compat::FloatToChars(b, b + sizeof b, v);
        EXPECT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr));
    }
    // Too small a buffer fails as the standard one does.
    EXPECT_EQ(engine::compat::FloatToChars(b, b + 2, 0.125f).ec, std::errc::value_too_large);
}

TEST(StdCompatFloatChars, ReadsEdgeTextsAsTheStandardDoes) {
    const char* texts[] = {"1e-400",    "1e-50",
                           "1e400",     "1e39",
                           "1e-46",     "-0",
                           "0x10",      "+1",
                           ".5",        "5.",
                           "1e",        "1e+",
                           "1e+5x",     "inf",
                           "-Infinity", "nan(abc)",
                           "nan(",      "  1",
                           ".",         "-.e1",
                           "1.5E-3",    "123456789012345678901234567890",
                           "1e-310",    "4.9e-324",
                           "2e-324",    ""};
    for (const char* t : texts) {
        const size_t n = std::strlen(t);
        // Starting from 7 shows whether a read that fails leaves its output as the standard one
        // does.
        float x = 7, y = 7;
        double dx = 7, dy = 7;
        const auto a = std::from_chars(t, t + n, x);
        const auto b = engine::compat::FloatFromChars(t, t + n, y);
        const auto c = std::from_chars(t, t + n, dx);
        const auto d = engine::compat::FloatFromChars(t, t + n, dy);
        EXPECT_EQ(a.ptr - t, b.ptr - t) << t;
        EXPECT_EQ(a.ec, b.ec) << t;
        EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << t;
        EXPECT_EQ(c.ptr - t, d.ptr - t) << t;
        EXPECT_EQ(c.ec, d.ec) << t;
        EXPECT_TRUE(dx == dy || (std::isnan(dx) && std::isnan(dy))) << t;
    }
}

TEST(StdCompatAtomics, SharedPointerSwapsAndComparesLikeTheStandardOne) {
    engine::compat::AtomicSharedPtr<const int> p;
    EXPECT_EQ(p.load(), nullptr);
    auto one = std::make_shared<const int>(1);
    p.store(one);
    std::shared_ptr<const int> expected;
    // An empty expectation does not match the stored pointer, so 2 is not stored and `expected`
    // becomes `one`, which lets the next exchange succeed.
    EXPECT_FALSE(p.compare_exchange_strong(expected, std::make_shared<const int>(2)));
    EXPECT_EQ(expected, one);  // the failed exchange reports the value it found
    EXPECT_TRUE(p.compare_exchange_strong(expected, std::make_shared<const int>(3)));
    EXPECT_EQ(*p.load(), 3);
    EXPECT_EQ(engine::compat::bit_cast<uint32_t>(1.0f), 0x3f800000u);
}

}  // namespace
