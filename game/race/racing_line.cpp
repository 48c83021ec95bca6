#include "game/race/racing_line.h"

namespace gravelrun {

size_t RacingLine::Ahead(size_t from, const engine::Vector3& position, float reach) const {
    size_t i = from;
    while (i < _points.size() && _points[i].z - position.z <= reach) ++i;
    return i;
}

}  // namespace gravelrun
