/*
 * Turns the arrow toward the finish point on each fixed step. The point is read from its property
 * once, in Start; while there is none, the arrow keeps its rotation.
 */
#include "game/race/finish_arrow.h"

#include "engine/core/transform.h"

namespace gravelrun {

void FinishArrow::Start() {
    if (engine::Component* point = _finishPointRef.Value().get())
        _finishPoint = engine::Ref<engine::Transform>(point->transform());
}

void FinishArrow::FixedUpdate() {
    const engine::Transform* point = _finishPoint.get();
    if (!point) return;
    engine::Transform* t = transform();
    const engine::Vector3 target = point->position();
    // At the arrow's own height, so it stays level.
    t->LookAt(engine::Vector3(target.x, t->position().y, target.z));
}

}  // namespace gravelrun
