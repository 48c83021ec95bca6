#pragma once
// The line a player rides down a level: points in world space from the start to the finish line,
// down the track's middle, going round nothing. The level generator lays it beside the bots' way
// points (which swing round the solid obstacles); the autopilot rides it, so that the obstacles
// stay in its way and it must see and dodge them as a person does.
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gravelrun {

class RacingLine : public engine::Component {
  public:
    std::vector<engine::Vector3> _points;  // in order, each further down the track (+z)

    // From `from` on, the index of the first point more than `reach` metres down the track from
    // `position`; the point count when none is.
    size_t Ahead(size_t from, const engine::Vector3& position, float reach) const;
};

}  // namespace gravelrun
