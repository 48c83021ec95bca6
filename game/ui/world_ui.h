#pragma once
// A label in the world that faces the camera: straight at it, or parallel to the screen (looking
// along the line to the closest point of the camera's plane).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}  // namespace engine

namespace gravelrun {

class WorldUI : public engine::Component {
  public:
    enum class Mode : int { LookAtCamera = 0, LookAtClosestPointAtCameraPlane = 1 };

    Mode _mode = Mode::LookAtClosestPointAtCameraPlane;
    engine::Ref<engine::Camera> _camera;

    void Start() override;
    void Update() override;
};

}  // namespace gravelrun
