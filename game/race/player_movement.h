#pragma once
// The player's vehicle: hold-to-boost speed, the steering shown on the front wheel and the fork,
// and the steering and pushes published to the camera.
#include "game/race/base_movement.h"
#include "game/race/forcable.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class PlayerMovement : public BaseMovement, public IForcable {
  public:
    brindle::mvvm::Property<double> _cameraX;
    brindle::mvvm::Event<> _cameraForce;
    engine::Ref<engine::Transform> _wheel;
    float _wheelEuler = 0;
    engine::Ref<engine::Transform> _fork;
    float _forkEuler = 0;
    float _currentSpeedBooster = 0;
    float _zWheelEuler = 0;
    float _yForkEuler = 0;

    void Force(float upPower, float forwardPower) override;

    void Start() override;
    void Update() override;

  private:
    bool IsHolding() const;
    void SteeringVisuals(float h, float dt);
};

}  // namespace gravelrun
