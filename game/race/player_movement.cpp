/*
 * Runs the player's vehicle frame by frame. Update turns the stored speed, the eased boost and the
 * steering into a move, then rotates the vehicle, publishes the steering to the camera, poses the
 * wheel and fork and applies gravity. Force comes from outside this cycle; it overwrites the two
 * trampoline powers that Update works with.
 */
#include "game/race/player_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/race/character.h"
#include "game/race/nlerp.h"

namespace gravelrun {

void PlayerMovement::Start() {
    if (engine::Transform* wheel = _wheel.get()) wheel->sceneObject()->SetActive(true);
}

bool PlayerMovement::IsHolding() const {
    const BaseInput* input = _input.get();
    return input && input->IsHolding();
}

void PlayerMovement::Force(float upPower, float forwardPower) {
    _trampolinePowerUp = upPower;
    _trampolinePowerForward = forwardPower;
    // The camera's flight follows a rider thrown upwards; a push that only holds it back (a wall,
    // renewed on every step inside it) is no throw, and the wall's hit has its own shake.
    if (upPower > 0 && _cameraForce.HasReference()) _cameraForce.Invoke();
}

void PlayerMovement::Update() {
    Character* owner = &Rider();
    const float dt = engine::Time::deltaTime();
    // Both axes are taken before any step below can turn the vehicle, so the move follows the
    // heading the frame began with.
    const engine::Vector3 right = transform()->right();
    const engine::Vector3 forward = transform()->forward();
    const float h = Horizontal();

    TrampolinePower(dt);
    WheelRotating(owner->CurrentSpeed(), dt);

    // The boost counts for this frame's move only; the stored speed stays the cruising one.
    float speed = owner->CurrentSpeed();
    // Zero stays zero, or leftover boost would move a stopped rider: 20 with a boost of 5 gives
    // 25, but 0 gives 0.
    if (speed != 0) speed += _currentSpeedBooster;
    owner->SpeedVFXUpdate(speed + _trampolinePowerForward);

    Move(SteeredDirection(right, forward, h) * speed, dt);
    Rotate(dt);

    if (_cameraX.HasReference()) {
        if (IsHolding())
            _cameraX.SetValue(h);
        else
            _cameraX.SetValue(_cameraX.Value() * (1 - std::clamp(2 * dt, 0.0f, 1.0f)));
    }

    SteeringVisuals(h, dt);
    Gravity(dt);

    // The boost eases after the move, so a press shows in the next frame. With a target of 10,
    // AccelerationSpeed 5 and dt 0.02, it goes from 0 to 1.
    const float target = IsHolding() ? owner->SpeedBooster : 0.0f;
    _currentSpeedBooster +=
        (target - _currentSpeedBooster) * std::clamp(owner->AccelerationSpeed * dt, 0.0f, 1.0f);
}

void PlayerMovement::SteeringVisuals(float h, float dt) {
    if (!ControllerEnabled()) return;
    if (h == 0) {
        const float ease = 1 - std::clamp(2 * dt, 0.0f, 1.0f);
        _zWheelEuler *= ease;
        _yForkEuler *= ease;
    } else {
        const float s = std::min(std::fabs(h), 1.0f);
        // Wheel and fork take opposite signs: h of -0.5 with both angles at 20 gives 10 for the
        // wheel and -10 for the fork.
        _zWheelEuler = h < 0 ? _wheelEuler * s : -_wheelEuler * s;
        _yForkEuler = h < 0 ? -_forkEuler * s : _forkEuler * s;
    }
    const float k = std::clamp(10 * dt, 0.0f, 1.0f);
    if (engine::Transform* wheel = _wheel.get()) {
        const engine::Vector3 e = wheel->localEulerAngles();
        wheel->set_localRotation(
            engine::Slerp(wheel->localRotation(), engine::Euler(e.x, e.y, _zWheelEuler), k));
    }
    if (engine::Transform* fork = _fork.get()) {
        const engine::Vector3 e = fork->localEulerAngles();
        fork->set_localRotation(
            Nlerp(fork->localRotation(), engine::Euler(e.x, _yForkEuler, e.z), k));
    }
}

}  // namespace gravelrun
