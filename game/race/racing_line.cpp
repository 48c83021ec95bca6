#include "game/race/racing_line.h"

#include <algorithm>

namespace gravelrun {

size_t RacingLine::Ahead(size_t from, const engine::Vector3& position, float reach) const {
    return Ahead(_points, from, position, reach);
}

size_t RacingLine::Ahead(const std::vector<engine::Vector3>& points, size_t from,
                         const engine::Vector3& position, float reach) {
    size_t i = from;
    while (i < points.size() && points[i].z - position.z <= reach) ++i;
    return i;
}

std::vector<RacingLine::Fork> RacingLine::Forks() const {
    // The lines share their points outside the forks and have as many inside (one per stop of
    // each), so they part and meet again at the same indices.
    std::vector<Fork> forks;
    const size_t n = std::min(_points.size(), _fastPoints.size());
    bool apart = false;
    for (size_t i = 0; i < n; ++i) {
        const bool differ = engine::Distance(_points[i], _fastPoints[i]) > 0.5f;
        if (differ && !apart) forks.push_back({_points[i].z, _points[i].z});
        if (differ) forks.back().to = std::max(_points[i].z, _fastPoints[i].z);
        apart = differ;
    }
    return forks;
}

}  // namespace gravelrun
