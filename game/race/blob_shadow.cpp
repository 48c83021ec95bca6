#include "game/race/blob_shadow.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace gravelrun {

namespace {

// How far above the target the ray starts (a rider's origin can sit just under a bump) and how
// far below the height limit it still looks.
constexpr float kRayStartAbove = 0.5f;
constexpr float kRayBeyondLimit = 1.0f;

}  // namespace

void BlobShadow::Start() {
    _renderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    if (!_target) {
        if (engine::Transform* parent = transform()->parent())
            _target = engine::Ref<engine::Transform>(parent);
    }
    // Nothing is drawn without a window, and the shadow changes nothing else.
    if (engine::Runtime::Get().config().headless) set_enabled(false);
}

void BlobShadow::LateUpdate() {
    if (_placedOnce && !_followTarget) return;
    Place();
}

void BlobShadow::Place() {
    engine::Transform* target = _target.get();
    engine::Renderer* renderer = _renderer.get();
    if (!target || !renderer) return;
    _placedOnce = true;
    const engine::Vector3 from = target->position() + engine::vec::up * kRayStartAbove;
    engine::RaycastHit hit;
    const bool found = engine::Physics::Raycast(from, -engine::vec::up,
                                                kRayStartAbove + _maxHeight + kRayBeyondLimit,
                                                _groundMask, false, &hit);
    const float height = found ? hit.distance - kRayStartAbove : _maxHeight + 1;
    if (!found || height > _maxHeight) {
        renderer->set_enabled(false);
        return;
    }
    renderer->set_enabled(true);
    // Turned with the target about the ground's normal, lying on the slope.
    const engine::Vector3 ahead =
        target->forward() - hit.normal * glm::dot(target->forward(), hit.normal);
    const engine::Quaternion lie =
        glm::dot(ahead, ahead) > 1e-6f
            ? engine::LookRotation(glm::normalize(ahead), hit.normal)
            : engine::LookRotation(glm::normalize(glm::cross(engine::vec::right, hit.normal)),
                                   hit.normal);
    transform()->SetPositionAndRotation(hit.point + hit.normal * _lift, lie);
    const float t = std::clamp(height / std::max(_maxHeight, 1e-3f), 0.0f, 1.0f);
    const float size = _size * (1 + (_minScale - 1) * t);
    engine::Vector3 parentScale(1);
    if (engine::Transform* parent = transform()->parent()) parentScale = parent->lossyScale();
    transform()->set_localScale(engine::Vector3(size) /
                                glm::max(parentScale, engine::Vector3(1e-4f)));
}

}  // namespace gravelrun
