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

bool JoyInput::IsHolding() const {
    return GetHorizontal() != 0 || GetVertical() != 0;
}

}  // namespace gravelrun
