// The level generator's layout from descriptions: the game's own levels and variations of them.
// The generator's run over the committed levels (tests/app) checks the bytes; these check what the
// layout promises whatever the seed: counts, spacing, sides, slopes and the way-point graph.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/gravelrun-edit/layout/level_layout.h"
#include "support/scene_builders.h"

namespace gravelrun::edit {
namespace {

using Json = nlohmann::json;

// Loads level descriptions, builds layouts from them in memory and checks rules that hold for any
// seed instead of exact positions. Read turns JSON into a LevelDescription, and Descriptions
// gathers eight of them, four levels as committed and four altered copies of level1, over which
// the obstacle, track and way-point tests loop. The obstacle test leans on the order of
// BuildLayout's list: the first pass comes first, and the second halves of pairs follow it.
Json LevelJson(const std::string& name) {
    return Json::parse(test_support::SourceFile("assets/levels/" + name + ".json"));
}

// ASSERT cannot be used in a function that returns a value, so a refused description fails the
// test but still goes back to the caller.
LevelDescription Read(const Json& j) {
    LevelDescription d;
    std::string error;
    EXPECT_TRUE(ReadLevelDescription(j, d, error)) << error;
    return d;
}

// The game's levels, and level 1 with many rocks (so they pair) on other seeds.
std::vector<LevelDescription> Descriptions() {
    std::vector<LevelDescription> out;
    for (const char* level : {"level1", "level2", "level3", "level4"})
        out.push_back(Read(LevelJson(level)));
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        Json j = LevelJson("level1");
        j["seed"] = seed;
        j["obstacles"]["rocks"] = 9;
        j["obstacles"]["walls"] = 2;
        out.push_back(Read(j));
    }
    return out;
}

TEST(LevelLayoutTest, DescriptionReadsEveryKindsCountFromItsKeyAndRefusesAMissingOne) {
    // Walking the table means a kind added to it is tested without a change here.
    for (const ObstacleKindInfo& kind : kObstacleKinds) {
        SCOPED_TRACE(kind.countKey);
        Json j = LevelJson("level1");
        j["obstacles"][kind.countKey] = 7;
        EXPECT_EQ(Read(j).count(kind.kind), 7);

        j["obstacles"].erase(kind.countKey);
        LevelDescription d;
        std::string error;
        EXPECT_FALSE(ReadLevelDescription(j, d, error));
        // The quotes in the search text keep a key from matching as part of a longer one.
        EXPECT_NE(error.find(std::string("\"") + kind.countKey + "\""), std::string::npos) << error;
    }
    Json shortTrack = LevelJson("level1");
    shortTrack["track"]["length"] = 150;
    LevelDescription d;
    std::string error;
    EXPECT_FALSE(ReadLevelDescription(shortTrack, d, error));
    EXPECT_FALSE(error.empty());
}

TEST(LevelLayoutTest, ShuffleNeverPutsAThirdOfAKindInARowWhileAnotherKindIsLeft) {
    Json j = LevelJson("level1");
    // Clearing every kind first makes the total exactly 4 + 4 + 3 = 11, however many kinds the
    // table holds.
    for (const ObstacleKindInfo& kind : kObstacleKinds) j["obstacles"][kind.countKey] = 0;
    j["obstacles"]["rocks"] = 4;
    j["obstacles"]["gravel"] = 4;
    j["obstacles"]["wood"] = 3;
    LevelDescription d = Read(j);
    for (uint64_t seed = 0; seed < 40; ++seed) {
        LayoutRandom rng(seed);
        const std::vector<ObstacleKind> order = ShuffleObstacles(d, rng);
        ASSERT_EQ(order.size(), 11u);
        std::map<ObstacleKind, int> seen;
        for (ObstacleKind k : order) ++seen[k];
        EXPECT_EQ(seen[ObstacleKind::Rock], 4);
        EXPECT_EQ(seen[ObstacleKind::Wood], 3);
        for (size_t i = 2; i < order.size(); ++i) {
            // Goes on to the check only where i ends a run of three. From there to the end
            // everything must be of that kind, or the shuffle had another choice.
            if (order[i] != order[i - 1] || order[i] != order[i - 2]) continue;
            // A third in a row only once nothing else is left.
            for (size_t k = i; k < order.size(); ++k)
                EXPECT_EQ(order[k], order[i]) << "seed " << seed << ": a third at " << i;
        }
    }
    // When one kind is all that is left, the rest come in a row.
    j["obstacles"]["rocks"] = 5;
    // Five rocks and one gravel cannot avoid a run: even rock, rock, gravel, rock, rock leaves a
    // fifth rock over. The shuffle must still return all six.
    j["obstacles"]["gravel"] = 1;
    j["obstacles"]["wood"] = 0;
    LayoutRandom rng(5);
    EXPECT_EQ(ShuffleObstacles(Read(j), rng).size(), 6u);
}

TEST(LevelLayoutTest, ObstaclesKeepTheirCountsGapsAndSidesAndPairsOpenTheMiddle) {
    for (const LevelDescription& d : Descriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        const LevelLayout L = BuildLayout(d);
        std::map<ObstacleKind, int> placed;
        for (const Placement& p : L.obstacles) ++placed[p.kind];
        size_t firstPass = 0;
        for (const ObstacleKindInfo& kind : kObstacleKinds) {
            // A pairsFrom of 0 means the kind never pairs. Otherwise reaching that count doubles
            // the whole kind: nine rocks that pair are placed as 18, of which nine belong to the
            // first pass.
            const bool pairs = kind.pairsFrom > 0 && d.count(kind.kind) >= kind.pairsFrom;
            EXPECT_EQ(placed[kind.kind], d.count(kind.kind) * (pairs ? 2 : 1)) << kind.role;
            firstPass += static_cast<size_t>(d.count(kind.kind));
        }
        ASSERT_LE(firstPass, L.obstacles.size());

        const float halfWidth = d.width * 0.5f, reach = halfWidth - d.edgeMargin;
        const float racingEnd = d.length - d.finishLine - d.landingClearance;
        float needed = 0;
        for (size_t i = 0; i < firstPass; ++i)
            needed += KindInfo(L.obstacles[i].kind).throwsRiders ? d.landingClearance : d.minGap;
        // needed adds up the gaps the first pass asks for. When they exceed the room between
        // obstacleStart and racingEnd, no layout could keep them all, so the gap check below is
        // left out.
        const bool squeezed = needed > racingEnd - d.obstacleStart;
        for (size_t i = 0; i < L.obstacles.size(); ++i) {
            const Placement& p = L.obstacles[i];
            const ObstacleKindInfo& kind = KindInfo(p.kind);
            EXPECT_GE(p.distance, d.obstacleStart);
            EXPECT_LT(p.distance, L.finishDistance);
            EXPECT_LE(std::fabs(p.lateral), (kind.keepsToMiddle ? 0.5f : 1.0f) * reach + 1e-4f);
            // Second halves of pairs share only the range and side limits above; their place is
            // checked against their partners in the next loop.
            if (i >= firstPass) continue;
            // Each half must stay well off the centre line: on a track 10 wide, halfWidth is 5 and
            // the offset at least 2.25.
            if (kind.pairsFrom > 0 && d.count(p.kind) >= kind.pairsFrom) {
                EXPECT_GE(std::fabs(p.lateral), 0.45f * halfWidth - 1e-4f) << "pair leaves no gap";
            }
            // The next obstacle of the first pass leaves the gap this kind asks for.
            if (i + 1 < firstPass && !squeezed) {
                // The gap is set by the obstacle being left, not the one ahead, so a kind that
                // throws riders gets its landing room behind it.
                EXPECT_GE(L.obstacles[i + 1].distance - p.distance + 1e-3f,
                          kind.throwsRiders ? d.landingClearance : d.minGap)
                    << kind.role << " at " << p.distance;
            }
        }
        for (size_t i = firstPass; i < L.obstacles.size(); ++i) {
            // The second of a pair: a few metres on, at the other side.
            const Placement& second = L.obstacles[i];
            bool matched = false;
            for (size_t k = 0; k < firstPass; ++k) {
                const Placement& p = L.obstacles[k];
                // The partner lies 4 to 9 further on, mirrored and drawn in to 0.8 of the offset:
                // a first at lateral 3 puts its second at -2.4.
                matched |= p.kind == second.kind && second.distance - p.distance >= 4 &&
                           second.distance - p.distance <= 9 &&
                           std::fabs(second.lateral + p.lateral * 0.8f) < 1e-4f;
            }
            EXPECT_TRUE(matched) << "unpaired second at " << second.distance;
        }
    }
}

TEST(LevelLayoutTest, TrackIsNeverSteeperThanItsLimitAndRunsStraightIntoTheFinish) {
    for (const LevelDescription& d : Descriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        const LevelLayout L = BuildLayout(d);
        ASSERT_GE(L.centre.size(), 2u);
        EXPECT_EQ(L.centre.front(), engine::Vector3(0));
        EXPECT_NEAR(L.Length(), d.length, 1e-3f);
        // Turns the limit in degrees into height per unit of run; 45 degrees would give 1.
        const float maxGrade = std::tan(d.maxSlope * 3.14159265f / 180.0f);
        for (size_t i = 1; i < L.centre.size(); ++i) {
            const engine::Vector3 a = L.centre[i - 1], b = L.centre[i];
            // The run counts z alone. Sideways movement in a bend would only lengthen it, so this
            // is the stricter test.
            EXPECT_LE(std::fabs(b.y - a.y), maxGrade * (b.z - a.z) + 1e-4f) << "at " << b.z;
            // Only segments that begin inside the final straight count; one that merely ends there
            // may still bend.
            if (a.z >= d.length - d.finishStraight) {
                EXPECT_EQ(a.x, b.x) << "bend at " << b.z;
            }
        }
        // The frame follows the line: downhill pitches the nose down.
        const TrackFrame f = L.FrameAt(d.length - 1);
        EXPECT_NEAR(f.position.z, d.length - 1, 0.5f);
        EXPECT_NEAR(glm::length(f.forward), 1, 1e-4f);
    }
}

TEST(LevelLayoutTest, WayPointsForkAndJoinAndEndInOneFinishPoint) {
    for (const LevelDescription& d : Descriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        const std::vector<WayPoint> points = LayWayPoints(d, d.length - d.finishLine);
        ASSERT_FALSE(points.empty());
        int finishes = 0, branches = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const WayPoint& p = points[i];
            finishes += p.finish;
            EXPECT_LE(p.distance, d.length - d.finishLine + 1e-3f);
            if (p.finish) {
                EXPECT_TRUE(p.next.empty());
                EXPECT_EQ(i + 1, points.size());
                continue;
            }
            ASSERT_FALSE(p.next.empty()) << "dead end at point " << i;
            for (int n : p.next) {
                ASSERT_LT(static_cast<size_t>(n), points.size());
                // Links lead strictly forward, so there can be no loop. With no dead ends and a
                // single finish, every route through the graph must arrive there.
                EXPECT_GT(points[static_cast<size_t>(n)].distance, p.distance);
            }
            // A lateral other than 0 marks a branch. Exact comparison works because points on the
            // middle line are expected to hold exactly 0.
            if (p.lateral != 0) {
                ++branches;
                EXPECT_FLOAT_EQ(std::fabs(p.lateral), d.forkOffset);
                ASSERT_EQ(p.next.size(), 1u) << "a branch joins the middle again";
                EXPECT_EQ(points[static_cast<size_t>(p.next[0])].lateral, 0);
            }
        }
        EXPECT_EQ(finishes, 1);
        // Each fork splits into two branches of one point each, so 3 forks would give 6.
        EXPECT_EQ(branches, 2 * d.forks);
    }
}

}  // namespace
}  // namespace gravelrun::edit
