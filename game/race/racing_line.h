#pragma once
// The line a player rides down a level: points in world space from the start to the finish line,
// down the track's middle, going round nothing. The level generator lays it beside the bots' way
// points (which swing round the solid obstacles); the autopilot rides it, so that the obstacles
// stay in its way and it must see and dodge them as a person does. Where the track forks, it has
// a line through each branch and the rider picks one.
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gravelrun {

class RacingLine : public engine::Component {
  public:
    std::vector<engine::Vector3> _points;  // in order, each further down the track (+z)
    // Where the track forks, `_points` takes the safe branch; this is the same line through the
    // fast branches instead (empty on a level without forks).
    std::vector<engine::Vector3> _fastPoints;

    // A stretch where the two lines part, from the z of the first point where they differ to
    // that of the last.
    struct Fork {
        float from = 0, to = 0;
    };
    // The forks, in order down the track.
    std::vector<Fork> Forks() const;

    // From `from` on, the index of the first point more than `reach` metres down the track from
    // `position`; the point count when none is.
    size_t Ahead(size_t from, const engine::Vector3& position, float reach) const;
    static size_t Ahead(const std::vector<engine::Vector3>& points, size_t from,
                        const engine::Vector3& position, float reach);
};

}  // namespace gravelrun
