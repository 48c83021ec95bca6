#pragma once
// A rider's two-wheeled vehicle: drives the character controller forward at the rider's current
// speed, steers by the heading, applies its own gravity, carries trampoline and wall pushes, spins
// the wheels, and runs the timed routines that change speed and gravity over time.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/physics/character_controller.h"
#include "game/race/base_input.h"
#include "game/race/character_module.h"
#include "mvvm/value_provider.h"

namespace engine {
class Transform;
}

namespace gravelrun {

class BaseMovement : public engine::Component, public ICharacterModule {
  public:
    engine::Ref<engine::CharacterController> _characterController;
    engine::Ref<BaseInput> _input;
    float _gravitySpeed = 2;
    float _accelerationTime = 1;
    float _trampolinePowerForward = 0;
    float _trampolinePowerUp = 0;
    float _sensitivity = 0;
    // The share added to `_sensitivity`: bound to the control upgrade's bonus in content, 0 when
    // nothing is bought.
    brindle::mvvm::ValueProvider<double> _steeringUpgrade{0.0};
    float _yEuler = 0;
    std::vector<engine::Ref<engine::Transform>> _wheels;
    float _wheelRotatingBooster = 0;
    bool _isOnGround = false;
    float _currentGravity = 0;
    engine::Ref<Character> _owner;

    Character* Owner() const override { return _owner.get(); }
    void SetOwner(Character* owner) override { _owner = engine::Ref<Character>(owner); }
    void Init() override;
    void LateInit() override {}
    // Removal after a stop; only bots remove themselves.
    virtual void AutoDestroy() {}

    void Stop();
    void Braking(float time);
    void OnStartInput();

    // The routines: speed toward `speed` over `time` seconds; gravity five times stronger.
    engine::Routine Acceleration(float speed, float time);
    engine::Routine GravityMultiplier(float time);

    // The steps every per-frame step is made of.
    void Move(const engine::Vector3& direction, float deltaTime);
    void Rotate(float deltaTime);
    void Gravity(float deltaTime);
    void WheelRotating(float speed, float deltaTime);
    void TrampolinePower(float deltaTime);

    void Update() override;
    void OnDisable() override;

  protected:
    bool ControllerEnabled() const;
    float Horizontal() const;
    // Forward (and a sideways share of h) normalised; zero when nearly nothing is left.
    static engine::Vector3 SteeredDirection(const engine::Vector3& right,
                                            const engine::Vector3& forward, float h);

  private:
    bool _subscribed = false;
};

}  // namespace gravelrun
