/*
 * Refills AllPoints with every Point the runtime finds, on each enable.
 */
#include "game/race/enemy_points.h"

#include "engine/core/runtime.h"

namespace gravelrun {

void EnemyPoints::OnEnable() {
    AllPoints.clear();
    for (Point* p : engine::Runtime::Get().FindAll<Point>()) AllPoints.emplace_back(p);
}

}  // namespace gravelrun
