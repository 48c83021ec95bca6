#include "game/race/base_input.h"

namespace gravelrun {

void BaseInput::Update() {
    // The sum, not each axis: a drag whose axes cancel out does not start the race.
    if (GetHorizontal() + GetVertical() != 0) {
        OnStartInput.Invoke();
        OnStartInput.Clear();
    }
}

}  // namespace gravelrun
