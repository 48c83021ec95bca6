#pragma once
// A way point of the bots' graph: its successors, one of which a bot picks at random on reaching
// it, or none at a finish point.
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gravelrun {

class Point : public engine::Component {
  public:
    bool _isFinish = false;
    std::vector<engine::Ref<Point>> _nextPoint;

    // The world position on the ground plane (y = 0).
    engine::Vector3 GetPosition() const;
    // Null at a finish point; otherwise a uniformly random successor.
    Point* NextPoint();

    void OnCreate() override;

  private:
    std::mt19937 _random;
};

}  // namespace gravelrun
