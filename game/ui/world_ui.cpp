/*
 * Turns the object every frame so that its forward axis runs from the camera, or from the camera's
 * plane, towards the object. The main camera is looked up once, in Start.
 */
#include "game/ui/world_ui.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace gravelrun {

void WorldUI::Start() {
    _camera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void WorldUI::Update() {
    engine::Camera* camera = _camera.get();
    if (!camera) return;
    const engine::Vector3 position = transform()->position();
    const engine::Vector3 cameraPosition = camera->transform()->position();
    engine::Vector3 forward;
    switch (_mode) {
        case Mode::LookAtCamera:
            forward = position - cameraPosition;
            break;
        case Mode::LookAtClosestPointAtCameraPlane: {
            const engine::Vector3 normal = camera->transform()->forward();
            // With the camera at the origin facing +z and a label at (3, 0, 10), this point is (3,
            // 0, 0), so forward becomes (0, 0, 10). LookAtCamera would give (3, 0, 10).
            const engine::Vector3 closest =
                position - normal * glm::dot(position - cameraPosition, normal);
            forward = position - closest;
            break;
        }
    }
    if (glm::dot(forward, forward) < 1e-12f) return;  // on the camera (or its plane): no direction
    transform()->set_rotation(engine::LookRotation(forward));
}

}  // namespace gravelrun
