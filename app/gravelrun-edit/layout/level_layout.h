#pragma once
// The layout of a level from its description: the track's centre line, where obstacles, riders
// and way points go. Pure arithmetic on a seeded generator of our own (the standard library's
// distributions differ between implementations), so one description always gives one layout.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/gravelrun-edit/layout/obstacle_kinds.h"
#include "engine/core/math.h"

namespace gravelrun::edit {

// A small deterministic generator (SplitMix64).
class LayoutRandom {
  public:
    explicit LayoutRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Uniform in [min, max].
    double Range(double min, double max);
    int Int(int min, int max);  // both ends included
    uint64_t Seed() { return Next(); }

  private:
    uint64_t state_;
};

// A stretch of road split in two by a divider (a banked ridge down the track): one branch is
// faster (a chain of pads that throw riders forward) and riskier (rocks where they land), the
// other slower and free. Laterals are from the centre line, right positive.
struct ForkDescription {
    float at = 0, length = 0;  // where the divider starts, and how long it runs
    float divider = 0;         // the lateral of the divider's middle
    float dividerWidth = 0, dividerHeight = 0;
    int fastSide = 1;  // -1: the branch left of the divider is the fast one
    int pads = 0;      // the fast branch's chain of pads
    float padStart = 0, padGap = 0;
    float padThrow = 0;  // the forward power of its pads
    // Rocks laid in the fast branch from `rocksFrom` on, `rockGap` apart or more, to either side
    // of the branch's middle in turn, their middles `rockOffset` (to half a metre more) from it.
    int rocks = 0;
    float rocksFrom = 0, rockGap = 0, rockOffset = 0;
    // The edge of the divider that faces the branch on `side` (-1 left, 1 right).
    float BranchInner(int side) const { return divider + side * dividerWidth * 0.5f; }
    bool Covers(float distance, float margin = 0) const {
        return distance >= at - margin && distance <= at + length + margin;
    }
};

// What a level description holds (assets/levels/<name>.json); every number comes from the file.
struct LevelDescription {
    std::string name;
    std::string idea;  // what sets the level apart, in a line
    uint64_t seed = 0;
    std::string theme;
    float length = 0, width = 0, railHeight = 0, sampleStep = 0;
    float fenceHeight = 0;  // the rails' unseen collider above what is drawn
    float railFoot = 0;     // the radius of the rounded foot of the rails' collider
    float grade = 0;        // average fall per metre
    float hillHeight = 0;   // amplitude of the hills and dips
    float hillWavelength = 0;
    float maxSlope = 0;  // degrees
    float meander = 0;   // sideways swing of the centre line
    float meanderWavelength = 0;
    float startStraight = 0, finishStraight = 0;
    float terrainWidth = 0, terrainDrop = 0;
    std::array<int, kObstacleKinds.size()> obstacleCounts{};  // by kind
    float obstacleStart = 0;     // first obstacle slot, metres from the start
    float landingClearance = 0;  // free track after a trampoline or ramp
    float minGap = 0;
    float edgeMargin = 0;     // obstacles keep this far from the rails
    float sightDistance = 0;  // how far ahead a solid obstacle shows over a crest
    // Rocks on the racing line (the first of them at the end of the start straight, dead ahead,
    // where a rider who holds straight goes); they never pair.
    int lineRocks = 0;
    // Trampolines come in chains of this many, `chainGap` apart (1: one at a time).
    int chain = 1;
    float chainGap = 0;
    // Half the width across the track of each kind, from its template (the generator fills it in;
    // a description does not say it).
    std::array<float, kObstacleKinds.size()> halfWidths{};
    int bots = 0, pack = 0;
    float packDistance = 0, playerStart = 0;
    float gridSpacing = 0;    // between the rows of two of the start grid
    float laneClearance = 0;  // bot lanes keep this far from a solid obstacle's side
    // Bot lanes keep this far to the side of the middle where the track is free, so that the
    // player on the racing line passes bots rather than runs them down; forks split to
    // laneBias + forkOffset either side.
    float laneBias = 0;
    float pointSpacing = 0, forkOffset = 0;
    int forks = 0;
    float finishLine = 0;    // metres before the end of the track
    float wallDistance = 0;  // from the finish line to the bonus wall
    float decorationSection = 0;
    nlohmann::json templates;    // role -> template file
    nlohmann::json materials;    // role -> material reference
    nlohmann::json decorations;  // placement generators' settings
    nlohmann::json overrides;    // template object name -> component type -> fields
    std::string sky;
    std::vector<ForkDescription> roadForks;  // the optional "forks", in order down the track
    bool winter() const { return theme == "winter"; }
    int count(ObstacleKind kind) const { return obstacleCounts[KindIndex(kind)]; }
    float halfWidth(ObstacleKind kind) const { return halfWidths[KindIndex(kind)]; }
};

// Reads a description; false with the reason in `error` when a required entry is missing.
bool ReadLevelDescription(const nlohmann::json& j, LevelDescription& out, std::string& error);

struct TrackFrame {
    engine::Vector3 position{0};
    engine::Vector3 forward{0, 0, 1};
    engine::Vector3 right{1, 0, 0};
    float yawDegrees = 0, pitchDegrees = 0;  // pitch > 0 tips the nose down (downhill)
};

// A place on the track.
struct Spot {
    float distance = 0;  // along the track
    float lateral = 0;   // from the centre, right positive
};

struct Placement {
    ObstacleKind kind;
    float distance;
    float lateral;
    bool onLine = false;  // on the racing line by design
    int fork = -1;        // the fork whose fast branch it belongs to
};

struct WayPoint {
    float distance;
    float lateral;
    std::vector<int> next;  // indices of successors
    bool finish = false;
};

struct LevelLayout {
    std::vector<engine::Vector3> centre;  // samples along the track
    std::vector<Placement> obstacles;
    std::vector<Spot> bots;
    Spot player;
    std::vector<WayPoint> points;  // the bots' lanes
    std::vector<WayPoint> line;    // the racing line: down the middle, round walls only
    // The racing line again, through the fast branch of every fork where `line` takes the safe
    // one; empty when the level has no fork.
    std::vector<WayPoint> fastLine;
    float finishDistance = 0, wallDistance = 0;

    // Position and axes at a distance along the track (clamped to it).
    TrackFrame FrameAt(float distance, float lateral = 0) const;
    float Length() const;
};

// The whole layout; its phases below run in this order, each drawing from the one generator.
LevelLayout BuildLayout(const LevelDescription& d);

// The track's centre line: sampled every `sampleStep`, swinging sideways and rolling over hills,
// straight along +z for `startStraight` and into the finish, never steeper than `maxSlope`.
std::vector<engine::Vector3> BuildCentreLine(const LevelDescription& d, LayoutRandom& rng);
// Every obstacle the description counts, in a shuffled order that never puts a third of a kind
// in a row while another kind is left.
std::vector<ObstacleKind> ShuffleObstacles(const LevelDescription& d, LayoutRandom& rng);
// Spreads `order` over the racing stretch, with free track after each for its kind's gap.
// Trampolines come as chains, and the first `lineRocks` rocks lie on the racing line (the first
// of them at the end of the start straight).
// A solid obstacle behind a crest is moved on (up to `minGap`) until it shows `sightDistance`
// ahead.
std::vector<Placement> PlaceObstacles(const LevelDescription& d,
                                      const std::vector<engine::Vector3>& centre,
                                      std::vector<ObstacleKind> order, LayoutRandom& rng);
// Whether a rider `sightDistance` before `distance` sees an obstacle there over the road's crests.
bool InSight(const LevelDescription& d, const std::vector<engine::Vector3>& centre, float distance);
// Adds the second of each pair for the kinds that come in pairs (see ObstacleKindInfo).
void PairObstacles(const LevelDescription& d, std::vector<Placement>& obstacles, LayoutRandom& rng);
// The player's start, a staggered grid of the pack's bots ahead of it (rows of two, one to each
// side of the middle, `gridSpacing` apart, the second of a row half a row on) and the rest spread
// down the track.
void PlaceRiders(const LevelDescription& d, LevelLayout& out, LayoutRandom& rng);
// The bots' way points to the finish line: one every `pointSpacing` and one beside each cluster of
// solid obstacles, each where the track is free of solid obstacles near it (`laneClearance` from
// their sides), nearest `laneBias`; at `forks` free slots the path forks to either side and joins
// again at the next one.
std::vector<WayPoint> LayWayPoints(const LevelDescription& d,
                                   const std::vector<Placement>& obstacles, float finishDistance);
// The lateral nearest `preferred` where a lane of half width `laneClearance` is free of the solid
// obstacles within `window` metres of `distance`; the freest spot when none is.
float FreeLateral(const LevelDescription& d, const std::vector<Placement>& obstacles,
                  float distance, float window, float preferred);
// Half the width of an obstacle template across the track: its widest drawn part (a `_size` of a
// component, from the root's side) in its "objects".
float TemplateHalfWidth(const nlohmann::json& objects);
// FreeLateral within [from, to] across the track (a fork's branch).
float FreeLateralIn(const LevelDescription& d, const std::vector<Placement>& obstacles,
                    float distance, float window, float preferred, float from, float to);
// The racing line: a chain of points down the middle to the finish line, one every
// `pointSpacing`, that goes round nothing but the walls (passed at their nearer end); through
// each fork it runs down the middle of one branch (the fast one when `fast`).
std::vector<WayPoint> LayRacingLine(const LevelDescription& d,
                                    const std::vector<Placement>& obstacles, float finishDistance,
                                    bool fast = false);
// Each fork's pads and rocks, in its fast branch.
void PlaceForks(const LevelDescription& d, std::vector<Placement>& obstacles, LayoutRandom& rng);
// The reachable lateral range of a fork's branch for a lane of half width `clearance`.
void BranchRange(const LevelDescription& d, const ForkDescription& f, int side, float clearance,
                 float& from, float& to);
// The fork covering `distance` (within `margin` of its ends), or null.
const ForkDescription* ForkAt(const LevelDescription& d, float distance, float margin = 0);

}  // namespace gravelrun::edit
