#pragma once
// The player's on-screen joystick. The first press starts the race (a tap or a still press as
// well as a drag): the movement accelerates, the game camera event starts every bot and switches
// views, the shop hides. Holding the finger down boosts; dragging steers.
#include "engine/input/joystick.h"
#include "game/race/base_input.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class JoyInput : public BaseInput {
  public:
    brindle::mvvm::Property<brindle::mvvm::ComponentRef> _joystickRef;
    brindle::mvvm::Event<> _gameCamera;
    brindle::mvvm::Event<> _hideShop;

    bool IsHolding() const override;
    float GetVertical() const override;
    float GetHorizontal() const override;

    void Start() override;
    void Update() override;

  private:
    void StartRace();

    engine::Ref<engine::FloatingJoystick> _joystick;
};

}  // namespace gravelrun
