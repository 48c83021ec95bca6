#pragma once
// A bot's control: no axes; it starts when the race starts (the game camera event), in the same
// frame as the player's first touch.
#include "game/race/base_input.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class BotInput : public BaseInput {
  public:
    brindle::mvvm::Event<> _gameCamera;

    void StartInput() override;
    void Start() override;
    void OnDisable() override;

  private:
    bool _listening = false;
};

}  // namespace gravelrun
