#include "game/race/point.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace gravelrun {

void Point::OnCreate() {
    _random.seed(static_cast<std::mt19937::result_type>(engine::Random::NextSeed()));
}

engine::Vector3 Point::GetPosition() const {
    engine::Vector3 p = transform()->position();
    p.y = 0;
    return p;
}

Point* Point::NextPoint() {
    if (_isFinish) return nullptr;
    // A point that is no finish and leads nowhere is an authoring error; the bot then drives
    // straight on as after a finish point.
    if (_nextPoint.empty()) return nullptr;
    return _nextPoint[engine::RandomIndex(_random, _nextPoint.size())].get();
}

}  // namespace gravelrun
