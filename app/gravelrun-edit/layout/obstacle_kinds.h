#pragma once
// The obstacle kinds the level generator lays, in one table: what a description calls a kind's
// count and template, and how the layout spaces and places it. Adding a kind is one enumerator
// and one row here (plus its template and counts in the level descriptions).
#include <array>
#include <cstddef>

namespace gravelrun::edit {

enum class ObstacleKind { Ramp, Trampoline, Gravel, Wood, Rock, Wall };

struct ObstacleKindInfo {
    ObstacleKind kind;
    const char* role;      // its template in the description's "templates"
    const char* countKey;  // its count in the description's "obstacles"
    // Throws riders into the air: the track after it stays free for the landing clearance
    // instead of the minimum gap.
    bool throwsRiders;
    // Kept to the middle half of the reachable width (riders cannot pass it on the outside).
    bool keepsToMiddle;
    // From this many of the kind on, each comes with a second one a few metres on at the other
    // side of the track, so the pair asks for a line; 0 for never.
    int pairsFrom;
    // Solid: a rider that runs into it crashes or stops, so the bots' lanes go round it.
    bool blocksLanes;
};

// In the enumeration's order: the layout draws the kinds in this order before shuffling them.
inline constexpr std::array<ObstacleKindInfo, 6> kObstacleKinds = {{
    {ObstacleKind::Ramp, "ramp", "ramps", true, false, 0, false},
    {ObstacleKind::Trampoline, "trampoline", "trampolines", true, false, 0, false},
    {ObstacleKind::Gravel, "gravel", "gravel", false, true, 0, false},
    {ObstacleKind::Wood, "wood", "wood", false, true, 0, false},
    {ObstacleKind::Rock, "rock", "rocks", false, false, 8, true},
    {ObstacleKind::Wall, "wall", "walls", false, true, 0, true},
}};

constexpr std::size_t KindIndex(ObstacleKind kind) {
    return static_cast<std::size_t>(kind);
}

constexpr const ObstacleKindInfo& KindInfo(ObstacleKind kind) {
    return kObstacleKinds[KindIndex(kind)];
}

constexpr bool KindsFollowTheEnumeration() {
    for (std::size_t i = 0; i < kObstacleKinds.size(); ++i)
        if (KindIndex(kObstacleKinds[i].kind) != i) return false;
    return true;
}
static_assert(KindsFollowTheEnumeration(), "one row per kind, in the enumeration's order");

}  // namespace gravelrun::edit
