#pragma once
// The speedometer on the vehicle: follows its anchor point and shows the rider's smoothed speed
// along the track, 0 once the rider has stopped.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/character_controller.h"

namespace engine {
class TextMesh;
class Transform;
}  // namespace engine

namespace gravelrun {

class Speedometer : public engine::Component {
  public:
    engine::Ref<engine::Transform> _speedometerPoint;
    engine::Ref<engine::CharacterController> _characterController;
    engine::Ref<engine::TextMesh> _text;
    engine::Vector2Int _minMaxValue{0, 0};
    float _velocityFactor = 5;
    float _currentSpeed = 0;
    std::string _additionalText = "\nMPH";
    float _lastPosZ = 0;

    void UpdateText(float timeStep, float delta);

    void OnEnable() override;
    void FixedUpdate() override;

  private:
    void Show(int value);

    int _shown = -1;
    bool _shownOnce = false;
};

}  // namespace gravelrun
