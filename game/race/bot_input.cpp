#include "game/race/bot_input.h"

namespace gravelrun {

void BotInput::Start() {
    _gameCamera.Invoked().Add(this, &BotInput::StartInput);
    _listening = true;
}

void BotInput::OnDisable() {
    if (!_listening) return;
    _listening = false;
    _gameCamera.Invoked().Remove(this, &BotInput::StartInput);
}

void BotInput::StartInput() {
    // Not cleared: a bot's start is the race's start, however often it is announced.
    OnStartInput.Invoke();
}

}  // namespace gravelrun
