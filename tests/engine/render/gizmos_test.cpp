// World debug lines: nothing is kept while switched off, paths are sampled as stated, and an
// absent colour keeps the current one.
#include <gtest/gtest.h>

#include "engine/render/gizmos.h"

using namespace engine;

namespace {

struct GizmosOn : ::testing::Test {
    void SetUp() override {
        Gizmos::set_enabled(true);
        Gizmos::set_color(Color::White());
    }
    void TearDown() override { Gizmos::set_enabled(false); }
};

TEST(GizmosOff, CallsLeaveNoLines) {
    Gizmos::set_enabled(false);
    GizmosUtils::DrawLine({0, 0, 0}, {1, 0, 0});
    GizmosUtils::DrawSphere({0, 0, 0}, 1);
    GizmosUtils::DrawPath([](float t) { return Vector3(t, 0, 0); }, 8);
    EXPECT_TRUE(Gizmos::lines().empty());
}

TEST_F(GizmosOn, PathsAreSampledAtEqualStepsAndJoined) {
    GizmosUtils::DrawPath([](float t) { return Vector3(t * 4, 0, 0); }, 4);
    const auto& lines = Gizmos::lines();
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].a, Vector3(static_cast<float>(i), 0, 0));
        EXPECT_EQ(lines[i].b, Vector3(static_cast<float>(i + 1), 0, 0));
    }
    Gizmos::EndFrame();
    GizmosUtils::DrawPath([](float t) { return Vector3(t, 0, 0); }, 0);  // nothing to join
    EXPECT_TRUE(Gizmos::lines().empty());
}

TEST_F(GizmosOn, ParabolaRunsFromStartToEndBelowItsControlPoint) {
    GizmosUtils::DrawParabola({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 10);
    const auto& lines = Gizmos::lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front().a, Vector3(0, 0, 0));
    EXPECT_EQ(lines.back().b, Vector3(2, 0, 0));
    // The middle sample: a quadratic curve reaches half the control point's height.
    EXPECT_NEAR(lines[4].b.y, 1.0f, 1e-5f);
    EXPECT_NEAR(lines[4].b.x, 1.0f, 1e-5f);
}

TEST_F(GizmosOn, AnAbsentColourKeepsTheCurrentOne) {
    GizmosUtils::DrawLine({0, 0, 0}, {1, 0, 0}, Color(1, 0, 0, 1));
    GizmosUtils::DrawLine({0, 0, 0}, {0, 1, 0});
    GizmosUtils::SetColor(std::nullopt);
    GizmosUtils::DrawSphere({0, 0, 0}, 1);
    GizmosUtils::SetColor(Color(0, 0, 1, 1));
    GizmosUtils::DrawLine({0, 0, 0}, {0, 0, 1});
    const auto& lines = Gizmos::lines();
    EXPECT_EQ(lines[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(lines[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(lines[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(lines.back().color, Color(0, 0, 1, 1));
    // A wire sphere: its points lie on the sphere.
    for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_NEAR(glm::length(lines[i].a), 1.0f, 1e-4f);
    Gizmos::EndFrame();
    EXPECT_TRUE(Gizmos::lines().empty());
}

}  // namespace
