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

// What a level description holds (assets/levels/<name>.json); every number comes from the file.
struct LevelDescription {
    std::string name;
    uint64_t seed = 0;
    std::string theme;
    float length = 0, width = 0, railHeight = 0, sampleStep = 0;
    float grade = 0;       // average fall per metre
    float hillHeight = 0;  // amplitude of the hills and dips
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
    float edgeMargin = 0;  // obstacles keep this far from the rails
    int bots = 0, pack = 0;
    float packDistance = 0, playerStart = 0;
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
    bool winter() const { return theme == "winter"; }
    int count(ObstacleKind kind) const { return obstacleCounts[KindIndex(kind)]; }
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
    std::vector<WayPoint> points;
    float finishDistance = 0, wallDistance = 0;

    // Position and axes at a distance along the track (clamped to it).
    TrackFrame FrameAt(float distance, float lateral = 0) const;
    float Length() const;
};

// The whole layout; its phases below run in this order, each drawing from the one generator.
LevelLayout BuildLayout(const LevelDescription& d);

// The track's centre line: sampled every `sampleStep`, swinging sideways and rolling over hills,
// straight and level-headed at both ends, never steeper than `maxSlope`.
std::vector<engine::Vector3> BuildCentreLine(const LevelDescription& d, LayoutRandom& rng);
// Every obstacle the description counts, in a shuffled order that never puts a third of a kind
// in a row while another kind is left.
std::vector<ObstacleKind> ShuffleObstacles(const LevelDescription& d, LayoutRandom& rng);
// Spreads `order` over the racing stretch, with free track after each for its kind's gap.
std::vector<Placement> PlaceObstacles(const LevelDescription& d,
                                      const std::vector<ObstacleKind>& order, LayoutRandom& rng);
// Adds the second of each pair for the kinds that come in pairs (see ObstacleKindInfo).
void PairObstacles(const LevelDescription& d, std::vector<Placement>& obstacles, LayoutRandom& rng);
// The player's start, a pack of bots just ahead of it and the rest spread down the track.
void PlaceRiders(const LevelDescription& d, LevelLayout& out, LayoutRandom& rng);
// Way points down the middle to the finish line; at `forks` of them the path forks to either side
// and joins again at the next one.
std::vector<WayPoint> LayWayPoints(const LevelDescription& d, float finishDistance);

}  // namespace gravelrun::edit
