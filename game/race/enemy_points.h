#pragma once
// The level's way points, gathered when enabled so that the bots can pick their first targets.
#include <vector>

#include "engine/core/component.h"
#include "game/race/point.h"

namespace gravelrun {

class EnemyPoints : public engine::Component {
  public:
    std::vector<engine::Ref<Point>> AllPoints;

    void OnEnable() override;
};

}  // namespace gravelrun
