/*
 * Moves a rider through its character controller: each frame Update turns the steering axis and
 * the owner's current speed into a move, a turn and a fall. The speed itself is changed elsewhere,
 * by routines that the start of input and braking set going and that run across frames. Init has
 * to come first, as it binds the controller, the input and the owner's events. Moving, turning,
 * falling and wheel spin all do nothing while the controller is missing or disabled, as it is
 * after Stop.
 */
#include "game/race/base_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/race/character.h"

namespace gravelrun {

void BaseMovement::Init() {
    _characterController =
        engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
    _input = engine::Ref<BaseInput>(GetComponent<BaseInput>());
    if (BaseInput* input = _input.get()) input->OnStartInput.Add(this, &BaseMovement::OnStartInput);
    // Rotate writes the whole yaw from this field, so it starts at the placed heading; from zero
    // the rider would snap round on the first frame.
    _yEuler = transform()->localEulerAngles().y;
    Rider().OnStop.Add(this, &BaseMovement::Stop);
    Rider().OnBraking.Add(this, &BaseMovement::Braking);
    _subscribed = true;
}

void BaseMovement::OnDisable() {
    // Covers a disable before Init and a repeated one.
    if (!_subscribed) return;
    _subscribed = false;
    if (Character* owner = Owner()) {
        owner->OnStop.Remove(this, &BaseMovement::Stop);
        owner->OnBraking.Remove(this, &BaseMovement::Braking);
    }
}

void BaseMovement::Stop() {
    if (engine::CharacterController* c = _characterController.get()) c->set_enabled(false);
    AutoDestroy();
}

void BaseMovement::Braking(float time) {
    // Both run over the same time: the speed falls to zero while the gravity rate climbs to five
    // times its value.
    StartRoutine(Acceleration(0, time));
    StartRoutine(GravityMultiplier(time));
}

void BaseMovement::OnStartInput() {
    Character* owner = &Rider();
    const float target =
        owner->IsPlayer ? owner->CruiseSpeed() : static_cast<float>(owner->MaxSpeedEnemy.Value());
    StartRoutine(Acceleration(target, _accelerationTime));
}

engine::Routine BaseMovement::Acceleration(float speed, float time) {
    const float start = Rider().CurrentSpeed();
    float t = 0;
    for (;;) {
        Rider().SetCurrentSpeed(start + std::clamp(t, 0.0f, 1.0f) * (speed - start));
        co_await engine::NextFrame{};
        // The owner may have gone while the routine was suspended, and the next pass would use it
        // through Rider().
        if (!Owner()) co_return;
        t += engine::Time::deltaTime() / time;
        // Written as a negation so that NaN also ends the loop: a zero time with a zero frame step
        // gives 0/0, which t >= 1 would never catch.
        if (!(t < 1)) break;
    }
    Rider().SetCurrentSpeed(speed);
}

engine::Routine BaseMovement::GravityMultiplier(float time) {
    const float start = _gravitySpeed;
    float t = 0;
    for (;;) {
        // From a start of 2, half the time gives 2 + 8 * 0.5 = 6 and the end gives 10. The field
        // also sets how fast trampoline power fades.
        _gravitySpeed = start + (5 * start - start) * std::clamp(t, 0.0f, 1.0f);
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime() / time;
        if (!(t < 1)) break;
    }
    _gravitySpeed = 5 * start;
}

bool BaseMovement::ControllerEnabled() const {
    const engine::CharacterController* c = _characterController.get();
    return c && c->enabled();
}

float BaseMovement::Horizontal() const {
    const BaseInput* input = _input.get();
    return input ? input->GetHorizontal() : 0.0f;
}

engine::Vector3 BaseMovement::SteeredDirection(const engine::Vector3& right,
                                               const engine::Vector3& forward, float h) {
    // Normalised so that steering changes the direction and not the speed: at h = 1 the sum is
    // about 1.41 long and is scaled back to 1.
    const engine::Vector3 d = right * h + forward;
    const float length = engine::Magnitude(d);
    return length > 0.00001f ? d / length : engine::Vector3(0);
}

void BaseMovement::TrampolinePower(float dt) {
    // With dt 0.02 and a rate of 5, k is 0.1 and 90% of the power is left. The clamp makes a long
    // frame end the push instead of reversing it.
    const float k = std::clamp(dt * _gravitySpeed, 0.0f, 1.0f);
    _trampolinePowerForward *= 1 - k;
    _trampolinePowerUp *= 1 - k;
}

void BaseMovement::Move(const engine::Vector3& direction, float dt) {
    if (!ControllerEnabled()) return;
    const engine::Vector3 forward = transform()->forward();
    _characterController->Move((direction + forward * _trampolinePowerForward) * dt);
}

void BaseMovement::Rotate(float dt) {
    if (!ControllerEnabled()) return;
    _yEuler +=
        Horizontal() * dt * _sensitivity * (1 + static_cast<float>(_steeringUpgrade.Value()));
    transform()->set_localRotation(engine::Euler(0, _yEuler, 0));
}

void BaseMovement::Gravity(float dt) {
    if (!ControllerEnabled()) return;
    _isOnGround = _characterController->isGrounded();
    if (!_isOnGround) {
        const float g = engine::Physics::gravity().y;
        // The vertical speed approaches g at a rate of 5 per second. Written as g - v, which is
        // g·(1 - v/g) without the division, so a world without gravity does not divide by zero.
        _currentGravity += dt * (g - _currentGravity) * 5;
        // A frame longer than 0.2 s overshoots: from rest with g = -10, a dt of 0.5 gives -25,
        // which is held to -10.
        _currentGravity = std::clamp(_currentGravity, -std::fabs(g), std::fabs(g));
    }
    const engine::Vector3 up = transform()->up();
    // Move adds the forward push once more, scaled by this move's step.
    Move(up * _currentGravity + up * _trampolinePowerUp, _gravitySpeed * dt);
}

void BaseMovement::WheelRotating(float speed, float dt) {
    if (!ControllerEnabled()) return;
    const float degrees = -speed * _wheelRotatingBooster * dt;
    for (const auto& wheel : _wheels)
        if (engine::Transform* w = wheel.get()) w->Rotate(engine::Vector3(degrees, 0, 0));
}

void BaseMovement::Update() {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 right = transform()->right();
    const engine::Vector3 forward = transform()->forward();
    const float h = Horizontal();
    TrampolinePower(dt);
    WheelRotating(Rider().CurrentSpeed(), dt);
    // Uses the heading read before Rotate, so this frame's turn bends the steered move only from
    // the next frame on.
    Move(SteeredDirection(right, forward, h) * Rider().CurrentSpeed(), dt);
    Rotate(dt);
    Gravity(dt);
}

}  // namespace gravelrun
