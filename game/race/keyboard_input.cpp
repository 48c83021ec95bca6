/*
 * Reads the engine's two named axes afresh on each call, keeping no state.
 */
#include "game/race/keyboard_input.h"

#include "engine/input/input.h"

namespace gravelrun {

float KeyBoardInput::GetHorizontal() const {
    return engine::Input::GetAxis("Horizontal");
}

float KeyBoardInput::GetVertical() const {
    return engine::Input::GetAxis("Vertical");
}

}  // namespace gravelrun
