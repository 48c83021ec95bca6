#include "game/race/joy_input.h"

namespace gravelrun {

void JoyInput::Start() {
    if (_joystickRef.HasReference())
        _joystick = engine::Ref<engine::FloatingJoystick>(
            dynamic_cast<engine::FloatingJoystick*>(_joystickRef.Value().get()));
    OnStartInput.Add(this, &JoyInput::StartRace);
}

void JoyInput::StartRace() {
    _gameCamera.Invoke();
    _hideShop.Invoke();
}

float JoyInput::GetHorizontal() const {
    const engine::FloatingJoystick* j = _joystick.get();
    return j ? j->Horizontal() : 0.0f;
}

float JoyInput::GetVertical() const {
    const engine::FloatingJoystick* j = _joystick.get();
    return j ? j->Vertical() : 0.0f;
}

void JoyInput::Update() {
    // A finger that went down and stays still still means "go": a new player's first tap starts
    // the race instead of waiting for a drag.
    const engine::FloatingJoystick* j = _joystick.get();
    if (j && j->isActive()) {
        OnStartInput.Invoke();
        OnStartInput.Clear();
        return;
    }
    BaseInput::Update();
}

bool JoyInput::IsHolding() const {
    const engine::FloatingJoystick* j = _joystick.get();
    return (j && j->isActive()) || GetHorizontal() != 0 || GetVertical() != 0;
}

}  // namespace gravelrun
