/*
 * Keeps the list of enabled cameras and converts between world space and pixels. Both conversions
 * use the same two matrices, world to view and view to clip, one forwards and the other through
 * the inverse, so they must be given the same screen size to match. OnEnable, OnDisable and the
 * destructor keep the list current.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/instance_list.h"

namespace engine {

// Lets the instance list reach the private listSlot_ of a camera it is handed.
struct CameraSlot {
    static int& Of(Camera* c) { return c->listSlot_; }
};

Camera::~Camera() {
    InstanceList<Camera>::Remove(listSlot_, CameraSlot::Of);
}
void Camera::OnEnable() {
    InstanceList<Camera>::Add(this, listSlot_);
}
void Camera::OnDisable() {
    InstanceList<Camera>::Remove(listSlot_, CameraSlot::Of);
}
const std::vector<Camera*>& Camera::enabledCameras() {
    return InstanceList<Camera>::items();
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : enabledCameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->sceneObject()->tag() == "MainCamera") return c;
        // The comparison is strict: of equal depths the earliest in the list wins.
        if (!best || c->_depth < best->_depth) best = c;
    }
    return best;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The scene looks along +z; GL's view space looks along -z, so flip z.
    const Transform* t = transform();
    // Scale is left out, so a scaled object does not distort the view.
    const Matrix4x4 world = TRS(t->position(), t->rotation(), Vector3(1));
    return glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(_fieldOfView * kDeg2Rad, aspect > 0 ? aspect : 1.0f,
                            std::max(_nearClipPlane, 1e-4f), _farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 screen) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix(screen.x / std::max(screen.y, 1.0f)) * view;
    const float distance = -view.z;
    // In the camera's own plane w is 0, and there is nothing to divide by.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, distance};
    const Vector2 ndc = Vector2(clip.x, clip.y) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, distance};
}

Ray Camera::ScreenPointToRay(const Vector2& p, Vector2 screen) const {
    const Matrix4x4 inv =
        glm::inverse(projectionMatrix(screen.x / std::max(screen.y, 1.0f)) * worldToCameraMatrix());
    const Vector2 ndc(p.x / screen.x * 2 - 1, p.y / screen.y * 2 - 1);
    // The pixel is unprojected on the near and far planes; the ray starts on the near plane, not
    // at the camera.
    Vector4 a = inv * Vector4(ndc, -1, 1), b = inv * Vector4(ndc, 1, 1);
    a /= a.w;
    b /= b.w;
    return {Vector3(a), Normalized(Vector3(b - a))};
}

}  // namespace engine
