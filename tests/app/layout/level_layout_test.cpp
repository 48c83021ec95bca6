// The level generator's layout from descriptions: the game's own levels and variations of them.
// The generator's run over the committed levels (tests/app) checks the bytes; these check what the
// layout promises whatever the seed: counts, spacing, sides, slopes and the way-point graph.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/gravelrun-edit/layout/level_layout.h"
#include "support/scene_builders.h"

namespace gravelrun::edit {
namespace {

using Json = nlohmann::json;

// Levels come from the source tree at run time, so a changed description takes effect without a
// rebuild. Text that isn't valid JSON makes the parse throw, which fails the calling test. Each
// call returns a fresh value that the caller may edit.
Json LevelJson(const std::string& name) {
    return Json::parse(test_support::SourceFile("assets/levels/" + name + ".json"));
}

// A refused description is reported through a non-fatal check and the description is still
// returned, so the calling test goes on with whatever was read. Use it for input that should be
// accepted; the refusal tests call ReadLevelDescription themselves.
LevelDescription Read(const Json& j) {
    LevelDescription d;
    std::string error;
    EXPECT_TRUE(ReadLevelDescription(j, d, error)) << error;
    // As the generator reads them from the rock and wall templates.
    d.halfWidths[KindIndex(ObstacleKind::Rock)] = 1.4f;
    // The JSON reader runs first and the widths go in after it. Every distance check below that
    // uses halfWidth for a rock or wall rests on these two values: a bot with 0.5 to spare must
    // stay 1.9 from a rock's middle and 5 from a wall's.
    d.halfWidths[KindIndex(ObstacleKind::Wall)] = 4.5f;
    return d;
}

// The game's levels, and level 1 with many rocks (so they pair) on other seeds.
std::vector<LevelDescription> Descriptions() {
    std::vector<LevelDescription> out;
    for (int n = 1; n <= 12; ++n) out.push_back(Read(LevelJson("level" + std::to_string(n))));
    // With the twelve levels this makes 16 descriptions. The four extra ones differ only in seed,
    // so a promise that holds by luck for one placement has more chances to fail.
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
    for (const ObstacleKindInfo& kind : kObstacleKinds) {
        SCOPED_TRACE(kind.countKey);
        // Every kind starts from a new copy of the level, so the key erased for one kind is back
        // before the next is tried.
        Json j = LevelJson("level1");
        j["obstacles"][kind.countKey] = 7;
        EXPECT_EQ(Read(j).count(kind.kind), 7);

        j["obstacles"].erase(kind.countKey);
        LevelDescription d;
        std::string error;
        EXPECT_FALSE(ReadLevelDescription(j, d, error));
        // The quotes are part of the search, so a message naming a longer key that merely contains
        // this one doesn't pass.
        EXPECT_NE(error.find(std::string("\"") + kind.countKey + "\""), std::string::npos) << error;
    }
    Json shortTrack = LevelJson("level1");
    // Only the length differs from a level that is accepted, so the refusal has to come from it.
    shortTrack["track"]["length"] = 150;
    LevelDescription d;
    std::string error;
    EXPECT_FALSE(ReadLevelDescription(shortTrack, d, error));
    EXPECT_FALSE(error.empty());
}

TEST(LevelLayoutTest, ShuffleNeverPutsAThirdOfAKindInARowWhileAnotherKindIsLeft) {
    Json j = LevelJson("level1");
    // All counts are cleared first so that the three set below are the whole mix: 4 + 4 + 3 makes
    // the 11 expected in every order.
    for (const ObstacleKindInfo& kind : kObstacleKinds) j["obstacles"][kind.countKey] = 0;
    j["obstacles"]["rocks"] = 4;
    j["obstacles"]["gravel"] = 4;
    j["obstacles"]["wood"] = 3;
    LevelDescription d = Read(j);
    for (uint64_t seed = 0; seed < 40; ++seed) {
        // The description stays the same through the loop; only the random source changes, so 40
        // seeds try the rule on one mix.
        LayoutRandom rng(seed);
        const std::vector<ObstacleKind> order = ShuffleObstacles(d, rng);
        ASSERT_EQ(order.size(), 11u);
        std::map<ObstacleKind, int> seen;
        for (ObstacleKind k : order) ++seen[k];
        // Rocks and wood are counted directly. With 11 in all, 4 and 3 of these leave 4 places for
        // the gravel.
        EXPECT_EQ(seen[ObstacleKind::Rock], 4);
        EXPECT_EQ(seen[ObstacleKind::Wood], 3);
        // A run of three needs two places before it, hence the start at 2. Rock, rock, rock,
        // gravel fails, since at 2 the rest still holds gravel; gravel, wood, rock, rock, rock
        // passes, since at 4 only rock is left. A longer tail is checked again from each later
        // place and passes the same way.
        for (size_t i = 2; i < order.size(); ++i) {
            if (order[i] != order[i - 1] || order[i] != order[i - 2]) continue;
            // A third in a row only once nothing else is left.
            for (size_t k = i; k < order.size(); ++k)
                EXPECT_EQ(order[k], order[i]) << "seed " << seed << ": a third at " << i;
        }
    }
    // When one kind is all that is left, the rest come in a row.
    j["obstacles"]["rocks"] = 5;
    // One gravel can split five rocks into two runs at best, so one run has at least three: rock,
    // rock, gravel, rock, rock, rock. The shuffle must still place all six rather than drop one or
    // search on for an order that doesn't exist.
    j["obstacles"]["gravel"] = 1;
    j["obstacles"]["wood"] = 0;
    LayoutRandom rng(5);
    EXPECT_EQ(ShuffleObstacles(Read(j), rng).size(), 6u);
}

// The expected numbers are worked out from the description alone and compared with what
// BuildLayout placed, so a change to pairing, chains or line rocks in the generator has to be
// matched here.
TEST(LevelLayoutTest, ObstaclesKeepTheirCountsChainsAndSidesAndPairsOpenTheMiddle) {
    for (const LevelDescription& d : Descriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        const LevelLayout L = BuildLayout(d);
        std::map<ObstacleKind, int> placed;
        int onLine = 0;
        for (const Placement& p : L.obstacles) {
            // A fork's own are checked with the forks.
            if (p.fork >= 0) continue;
            ++placed[p.kind];
            onLine += p.onLine;
        }
        // A description may ask for more rocks on the line than it has rocks; the rock count is
        // then the limit.
        const int lineRocks = std::min(d.lineRocks, d.count(ObstacleKind::Rock));
        EXPECT_EQ(onLine, lineRocks);
        for (const ObstacleKindInfo& kind : kObstacleKinds) {
            // A pairsFrom of zero means the kind never pairs; otherwise it pairs once its count
            // reaches that number.
            const bool pairs = kind.pairsFrom > 0 && d.count(kind.kind) >= kind.pairsFrom;
            int expected = d.count(kind.kind);
            if (kind.kind == ObstacleKind::Trampoline) expected *= d.chain;
            // Each counted obstacle of a pairing kind becomes two, except rocks on the line, which
            // stay single. Nine rocks with one on the line give 2 * 9 - 1 = 17. Trampolines are
            // multiplied by the chain length before this, so two in chains of three give 6.
            if (pairs) expected = 2 * expected - (kind.kind == ObstacleKind::Rock ? lineRocks : 0);
            // Looking up a kind that was never placed yields zero, so a kind with a count of zero
            // is checked too.
            EXPECT_EQ(placed[kind.kind], expected) << kind.role;
        }
        const float reach = d.width * 0.5f - d.edgeMargin;
        for (const Placement& p : L.obstacles) {
            // The address comparison picks out the first placement, which may stand as early as
            // the end of the start straight. All others have to wait for obstacleStart.
            EXPECT_GE(p.distance, &p == &L.obstacles.front() ? d.startStraight : d.obstacleStart);
            EXPECT_LT(p.distance, L.finishDistance);
            EXPECT_LE(std::fabs(p.lateral), reach + 1e-4f);
            // With a width of 12 and an edge margin of 1, reach is 5 and these kinds stay within
            // 2.5 of the centre line. A fork's own are exempt because they belong to a branch
            // beside the divider.
            if (KindInfo(p.kind).keepsToMiddle && p.fork < 0) {
                EXPECT_LE(std::fabs(p.lateral), 0.5f * reach + 1e-4f);
            }
        }
        // The first obstacle is a rock dead ahead at the end of the start straight, where holding
        // straight goes.
        if (lineRocks > 0) {
            const Placement& first = L.obstacles.front();
            EXPECT_EQ(first.kind, ObstacleKind::Rock);
            EXPECT_FLOAT_EQ(first.distance, d.startStraight);
            // The check is made on the world position, not on the lateral, because a rider holding
            // straight follows world x = 0 from the start.
            const engine::Vector3 at = L.FrameAt(first.distance, first.lateral).position;
            EXPECT_NEAR(at.x, 0, 1e-3f);
        }
        // A chain: trampolines `chainGap` apart on one line.
        if (d.chain > 1) {
            int chained = 0;
            // Links are counted between neighbours in the list, so a chain's trampolines must be
            // stored one after another. A chain of three has two links, and two such chains must
            // give 2 * (3 - 1) = 4. The laterals are compared exactly: a chain shares one value.
            for (size_t i = 0; i + 1 < L.obstacles.size(); ++i) {
                const Placement &a = L.obstacles[i], &b = L.obstacles[i + 1];
                if (a.kind == ObstacleKind::Trampoline && b.kind == ObstacleKind::Trampoline &&
                    a.fork < 0 && std::fabs(b.distance - a.distance - d.chainGap) < 1e-3f &&
                    a.lateral == b.lateral)
                    ++chained;
            }
            EXPECT_EQ(chained, d.count(ObstacleKind::Trampoline) * (d.chain - 1));
        }
    }
}

// Two strengths of check are used: getting past at all, asked wherever a gap exists, and passing
// with the full lane clearance, asked only of a lone obstacle with room beside it. Asking for the
// full clearance everywhere would fail layouts where obstacles leave only a narrow gap.
TEST(LevelLayoutTest, BotLanesGoRoundEverySolidObstacleAndTheRacingLineRoundWallsOnly) {
    for (const LevelDescription& d : Descriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        const LevelLayout L = BuildLayout(d);
        for (const Placement& o : L.obstacles) {
            if (!KindInfo(o.kind).blocksLanes) continue;
            // Some point of the lanes beside it keeps a bot off it (its half width and a bot's
            // radius from its middle); one standing alone where the track has room, by the whole
            // lane clearance.
            bool alone = true;
            for (const Placement& other : L.obstacles)
                alone &= &other == &o || !KindInfo(other.kind).blocksLanes ||
                         std::fabs(other.distance - o.distance) > 20;
            bool beside = false, clear = false;
            for (const WayPoint& p : L.points) {
                // Only way points less than 8 before or after the obstacle count as going round
                // it. If there are none, both flags stay false and a passable obstacle fails.
                if (std::fabs(p.distance - o.distance) >= 8) continue;
                const float off = std::fabs(p.lateral - o.lateral);
                beside |= off >= d.halfWidth(o.kind) + 0.5f;
                clear |= off >= d.halfWidth(o.kind) + d.laneClearance - 1e-3f;
            }
            // Where the obstacles together leave a bot's width free within the lanes' reach.
            bool passable = false;
            const float reach = d.width * 0.5f - d.laneClearance;
            // The scan tries a bot's middle every 0.1 across the lanes' reach and stops at the
            // first free place. It doesn't skip the obstacle itself, so a place counts only if it
            // clears this one and all its neighbours within 8.
            for (float x = -reach; x <= reach && !passable; x += 0.1f) {
                bool free = true;
                for (const Placement& other : L.obstacles)
                    free &= !KindInfo(other.kind).blocksLanes ||
                            std::fabs(other.distance - o.distance) >= 8 ||
                            std::fabs(x - other.lateral) >= d.halfWidth(other.kind) + 0.5f;
                passable = free;
            }
            if (passable) {
                EXPECT_TRUE(beside) << "no lane round the obstacle at " << o.distance;
            }
            // FreeLateral is asked about this obstacle alone. If even its answer is nearer than
            // the full clearance, the track is too narrow there and the stricter check is left
            // out.
            const bool room = std::fabs(FreeLateral(d, {o}, o.distance, 1, 0) - o.lateral) >=
                              d.halfWidth(o.kind) + d.laneClearance - 1e-3f;
            if (alone && room) {
                EXPECT_TRUE(clear) << "a lane scrapes the obstacle at " << o.distance;
            }
        }
        ASSERT_FALSE(L.line.empty());
        for (size_t i = 0; i < L.line.size(); ++i) {
            // Down the middle but beside each wall: it holds a rider, a rock throws one.
            bool atWall = false;
            // The distances are compared exactly, so the line must have a point level with the
            // wall itself. A point just before or after it is held to the middle like the rest.
            for (const Placement& o : L.obstacles)
                if (o.kind == ObstacleKind::Wall && o.distance == L.line[i].distance) {
                    atWall = true;
                    EXPECT_GE(std::fabs(L.line[i].lateral - o.lateral), d.halfWidth(o.kind) + 1)
                        << "the line runs into the wall at " << o.distance;
                }
            // Inside a road fork the middle may be the divider, so the line has to leave it there;
            // the fork test checks where it goes.
            if (!atWall && !ForkAt(d, L.line[i].distance)) {
                EXPECT_EQ(L.line[i].lateral, 0);
            }
            EXPECT_EQ(L.line[i].finish, i + 1 == L.line.size());
            if (i + 1 < L.line.size()) {
                // The line is a plain chain: each point before the last leads to the one after it
                // and nowhere else.
                EXPECT_EQ(L.line[i].next, std::vector<int>{int(i) + 1});
            }
        }
    }
}

TEST(LevelLayoutTest, ThePackStartsOnAStaggeredGridOffTheMiddleAndNoBotOnARock) {
    for (const LevelDescription& d : Descriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        const LevelLayout L = BuildLayout(d);
        ASSERT_EQ(L.bots.size(), static_cast<size_t>(d.bots));
        // The pack is the first entries of the bot list, cut short when the level has fewer bots
        // than the pack asks for.
        const int pack = std::min(d.pack, d.bots);
        for (int i = 0; i < pack; ++i) {
            const Spot& b = L.bots[static_cast<size_t>(i)];
            EXPECT_GT(b.distance, L.player.distance + d.packDistance - 1e-3f);
            EXPECT_GT(std::fabs(b.lateral), 1.5f) << "the middle is the player's";
            // Each bot is compared with those before it, which covers every pair once. More than 2
            // along the track must separate them even when they are on opposite sides.
            for (int k = 0; k < i; ++k)
                EXPECT_GT(std::fabs(L.bots[static_cast<size_t>(k)].distance - b.distance), 2.0f)
                    << "bots " << k << " and " << i << " side by side";
        }
        // This covers every bot, including those beyond the pack. Near a rock, for example, a bot
        // less than 2 away along the track must be at least 1.4 to its side.
        for (const Spot& b : L.bots)
            for (const Placement& o : L.obstacles)
                if (KindInfo(o.kind).blocksLanes && std::fabs(o.distance - b.distance) < 2) {
                    EXPECT_GE(std::fabs(o.lateral - b.lateral), d.halfWidth(o.kind));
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
        // The limit is an angle in degrees and becomes rise over run: 10 degrees gives about
        // 0.176, so 10 forward may climb or drop about 1.76.
        const float maxGrade = std::tan(d.maxSlope * 3.14159265f / 180.0f);
        for (size_t i = 1; i < L.centre.size(); ++i) {
            const engine::Vector3 a = L.centre[i - 1], b = L.centre[i];
            // The run is measured along z only. It also forces the line forward: a step back in z
            // makes the limit negative, apart from the small tolerance, and fails.
            EXPECT_LE(std::fabs(b.y - a.y), maxGrade * (b.z - a.z) + 1e-4f) << "at " << b.z;
            if (b.z <= d.startStraight) {
                EXPECT_EQ(b.x, 0) << "the start straight bends at " << b.z;
            }
            // Each straight is checked only on segments wholly inside it, so the start looks at
            // the far end and the finish at the near end. The start must stay at x = 0; the finish
            // may lie at any x but must not change it.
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

// Checks each link on its own; together they show that following any link from any point leads to
// the finish.
TEST(LevelLayoutTest, WayPointsForkAndJoinAndEndInOneFinishPoint) {
    for (const LevelDescription& d : Descriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        const LevelLayout L = BuildLayout(d);
        const std::vector<WayPoint>& points = L.points;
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
                // Stops the test before the index is used. A negative index becomes a huge
                // unsigned number in the cast and is caught as well.
                ASSERT_LT(static_cast<size_t>(n), points.size());
                // Distance strictly grows along every link, so the graph can't loop and a bot
                // can't be sent back.
                EXPECT_GT(points[static_cast<size_t>(n)].distance, p.distance);
            }
            // A fork of the lanes: two points at the same distance, either side, joining at the
            // next slot. (The road's own forks have theirs, checked below.)
            if (i + 1 < points.size() && points[i + 1].distance == p.distance &&
                !ForkAt(d, p.distance)) {
                // The left point is stored first. With a bias of 1 and an offset of 2 the pair
                // lies at -3 and 3. Only the left one sees a neighbour at its own distance, so
                // each fork is counted once.
                ++branches;
                EXPECT_FLOAT_EQ(p.lateral, -(d.laneBias + d.forkOffset));
                EXPECT_FLOAT_EQ(points[i + 1].lateral, d.laneBias + d.forkOffset);
                EXPECT_EQ(p.next, points[i + 1].next) << "the branches join again";
                ASSERT_EQ(p.next.size(), 1u);
            }
        }
        EXPECT_EQ(finishes, 1);
        // An upper limit only: the layout may make fewer lane forks than the description asks for.
        EXPECT_LE(branches, d.forks);
    }
}

// The levels with forks, and level 7 on other seeds.
std::vector<LevelDescription> ForkedDescriptions() {
    std::vector<LevelDescription> out;
    for (const char* name : {"level7", "level10", "level12"}) out.push_back(Read(LevelJson(name)));
    for (uint64_t seed : {1u, 2u, 3u}) {
        Json j = LevelJson("level7");
        j["seed"] = seed;
        out.push_back(Read(j));
    }
    return out;
}

// Whether a lane of half width `half` fits at some lateral in [from, to] beside the obstacles
// within `window` of `distance`.
bool Passable(const LevelDescription& d, const std::vector<Placement>& obstacles, float distance,
              float window, float from, float to, float half) {
    // The middle of the lane is moved across in steps of 0.05, kept `half` from both edges and
    // from each obstacle's side. From 0 to 6 with a half width of 0.8 and a rock at 3.5, the first
    // try at 0.8 is 2.7 away and needs 2.2, so it fits. A range narrower than the lane is never
    // entered and counts as shut.
    for (float x = from + half; x <= to - half; x += 0.05f) {
        bool free = true;
        for (const Placement& o : obstacles)
            free &= !KindInfo(o.kind).blocksLanes || std::fabs(o.distance - distance) > window ||
                    std::fabs(x - o.lateral) >= d.halfWidth(o.kind) + half;
        if (free) return true;
    }
    return false;
}

TEST(LevelLayoutTest, AForkSplitsTheRoadIntoTwoBranchesThatTheLanesAndLinesKeepTo) {
    for (const LevelDescription& d : ForkedDescriptions()) {
        SCOPED_TRACE(d.name + " seed " + std::to_string(d.seed));
        // Without a fork the loops below would have nothing to check and the test would pass
        // empty.
        ASSERT_FALSE(d.roadForks.empty());
        const LevelLayout L = BuildLayout(d);
        const float half = d.width * 0.5f;
        for (size_t k = 0; k < d.roadForks.size(); ++k) {
            const ForkDescription& f = d.roadForks[k];
            SCOPED_TRACE("fork " + std::to_string(k));
            // The stretch holds the fork's own pads and rocks and nothing else, each wholly in the
            // fast branch, clear of the divider, the rails and one another.
            int pads = 0, rocks = 0;
            std::vector<const Placement*> own;
            for (const Placement& o : L.obstacles) {
                if (o.fork != static_cast<int>(k)) {
                    // Obstacles of another fork are held to this as well as the level's own.
                    EXPECT_FALSE(f.Covers(o.distance, 5))
                        << "an obstacle of the level at " << o.distance << " inside the fork";
                    continue;
                }
                // These pointers reach into the layout's obstacle list, which must stay unchanged
                // while they are in use.
                own.push_back(&o);
                pads += o.kind == ObstacleKind::Trampoline;
                rocks += o.kind == ObstacleKind::Rock;
                EXPECT_TRUE(f.Covers(o.distance));
                const float w = o.kind == ObstacleKind::Rock ? d.halfWidth(o.kind) : 2.4f;
                const float inner = f.BranchInner(f.fastSide);
                // Multiplying by the side, -1 or 1, makes the distance from the divider positive
                // inside the branch on either side. For the left with its inner edge at -1 and a
                // pad at -4, it is -1 * (-4 + 1) = 3, which clears 2.4.
                EXPECT_GE(f.fastSide * (o.lateral - inner), w)
                    << "on the divider at " << o.distance;
                EXPECT_LE(std::fabs(o.lateral) + w, half) << "in the rail at " << o.distance;
            }
            EXPECT_EQ(pads, f.pads);
            EXPECT_GT(rocks, 0);
            // A fork may end up with fewer rocks than it asks for, though not with none, while its
            // pads must all be there.
            EXPECT_LE(rocks, f.rocks);
            for (const Placement* a : own)
                for (const Placement* b : own)
                    if (a < b) {
                        EXPECT_GE(std::fabs(a->distance - b->distance), 5)
                            << "overlap at " << a->distance << " and " << b->distance;
                    }
            // Both branches passable: a rider's width (and a margin) free beside every rock.
            float from = 0, to = 0;
            for (int side : {-1, 1}) {
                BranchRange(d, f, side, 0, from, to);
                for (float s = f.at; s <= f.at + f.length; s += 1)
                    EXPECT_TRUE(Passable(d, L.obstacles, s, 1.5f, from, to, 0.8f))
                        << "branch " << side << " shut at " << s;
            }
            // The lanes: at every slot in the fork one point in each branch, each leading on to
            // the point of its own branch, clear of the branch's rocks where it has room; the
            // point before the nose leads into both.
            std::vector<int> left, right;
            for (size_t i = 0; i < L.points.size(); ++i) {
                const WayPoint& p = L.points[i];
                if (!f.Covers(p.distance)) continue;
                // Way points carry no branch number, so the side of the divider they lie on
                // decides it.
                const int side = p.lateral < f.divider ? -1 : 1;
                (side < 0 ? left : right).push_back(static_cast<int>(i));
                EXPECT_GE(side * (p.lateral - f.BranchInner(side)), d.laneClearance - 1e-3f)
                    << "a lane scrapes the divider at " << p.distance;
                for (const Placement* o : own)
                    if (o->kind == ObstacleKind::Rock && std::fabs(o->distance - p.distance) < 3 &&
                        side == f.fastSide) {
                        BranchRange(d, f, side, d.laneClearance, from, to);
                        // Passable trims each end by the half width it is given, so the range is
                        // widened by the same amount first. With a clearance of 1, a range of 1 to
                        // 5 is passed as 0 to 6 and scanned from 1 to 5. Where no such gap exists,
                        // the lane isn't held to the clearance.
                        if (Passable(d, L.obstacles, p.distance, 3, from - d.laneClearance,
                                     to + d.laneClearance, d.laneClearance)) {
                            EXPECT_GE(std::fabs(p.lateral - o->lateral),
                                      d.halfWidth(o->kind) + d.laneClearance - 1e-3f)
                                << "a lane runs into the rock at " << o->distance;
                        }
                    }
            }
            // Two points a branch give the link check below at least one link to look at, and make
            // the first and last points valid to read.
            ASSERT_GE(left.size(), 2u);
            ASSERT_EQ(left.size(), right.size());
            for (const std::vector<int>* branch : {&left, &right})
                for (size_t i = 0; i + 1 < branch->size(); ++i)
                    EXPECT_EQ(L.points[static_cast<size_t>((*branch)[i])].next,
                              std::vector<int>{(*branch)[i + 1]});
            int into = 0;
            // The order matters here: the left branch's first point has to come before the right
            // one's in the list.
            for (const WayPoint& p : L.points)
                into += p.next == std::vector<int>{left.front(), right.front()};
            EXPECT_EQ(into, 1) << "one point leads into both branches";
            EXPECT_EQ(L.points[static_cast<size_t>(left.back())].next,
                      L.points[static_cast<size_t>(right.back())].next)
                << "the branches join again";
        }
        // The two racing lines: the same outside the forks, each down the middle of its own
        // branch inside them, the fast one over every pad.
        ASSERT_EQ(L.line.size(), L.fastLine.size());
        for (size_t i = 0; i < L.line.size(); ++i) {
            const WayPoint &safe = L.line[i], &fast = L.fastLine[i];
            EXPECT_EQ(safe.distance, fast.distance);
            const ForkDescription* f = ForkAt(d, safe.distance);
            if (!f) {
                // ForkAt gives null outside the forks, where both lines must agree exactly, walls
                // included.
                EXPECT_EQ(safe.lateral, fast.lateral);
                continue;
            }
            float from = 0, to = 0;
            BranchRange(d, *f, f->fastSide, 0, from, to);
            EXPECT_FLOAT_EQ(fast.lateral, (from + to) * 0.5f);
            BranchRange(d, *f, -f->fastSide, 0, from, to);
            EXPECT_FLOAT_EQ(safe.lateral, (from + to) * 0.5f);
        }
        for (const Placement& o : L.obstacles)
            if (o.fork >= 0 && o.kind == ObstacleKind::Trampoline) {
                float from = 0, to = 0;
                BranchRange(d, d.roadForks[static_cast<size_t>(o.fork)], o.lateral < 0 ? -1 : 1, 0,
                            from, to);
                // The fast line was just held to this same middle, so a pad standing on it lies
                // under a rider who follows that line.
                EXPECT_FLOAT_EQ(o.lateral, (from + to) * 0.5f);
            }
        // The bots spread down the track stand in a branch, never on a divider.
        for (const Spot& b : L.bots)
            for (const ForkDescription& f : d.roadForks)
                if (f.Covers(b.distance)) {
                    // With a divider 2 wide, a bot must stand at least 2 from its middle: half the
                    // divider and 1 to spare.
                    EXPECT_GE(std::fabs(b.lateral - f.divider), f.dividerWidth * 0.5f + 1);
                }
    }
}

TEST(LevelLayoutTest, AForkOutOfOrderOrWithoutASideIsRefused) {
    const Json good = LevelJson("level7");
    ASSERT_TRUE(good.contains("forks"));
    LevelDescription d;
    std::string error;
    // The unchanged level has to be accepted first; otherwise the refusals below could come from
    // something other than the change under test.
    ASSERT_TRUE(ReadLevelDescription(good, d, error)) << error;
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    };
    // Each case spoils one thing. Two of them edit the second fork, so the level used here must
    // keep at least two for those cases to test what they are named for.
    const std::vector<Case> cases = {
        {"no side", [](Json& j) { j["forks"][0]["fastSide"] = 0; }},
        {"a key missing", [](Json& j) { j["forks"][0].erase("padThrow"); }},
        {"in the start straight", [](Json& j) { j["forks"][0]["at"] = 20; }},
        {"overlapping the one before",
         [](Json& j) { j["forks"][1]["at"] = j["forks"][0]["at"].get<float>() + 50; }},
        {"past the finish", [](Json& j) { j["forks"][1]["at"] = 100000; }},
        {"no room for a branch", [](Json& j) { j["forks"][0]["divider"] = 9; }},
        {"not a list", [](Json& j) { j["forks"] = Json::object(); }},
    };
    for (const Case& c : cases) {
        // Changes are made to a copy, so they don't pile up from case to case.
        Json j = good;
        c.change(j);
        // Cleared so that a message left by the case before can't pass for this one's.
        error.clear();
        EXPECT_FALSE(ReadLevelDescription(j, d, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
}  // namespace gravelrun::edit
