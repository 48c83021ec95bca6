#pragma once
// Keyboard control for trying levels at a desk: the engine's "Horizontal" and "Vertical" axes;
// it never boosts.
#include "game/race/base_input.h"

namespace gravelrun {

class KeyBoardInput : public BaseInput {
  public:
    float GetVertical() const override;
    float GetHorizontal() const override;
};

}  // namespace gravelrun
