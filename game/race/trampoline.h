#pragma once
// Trampolines: the powers a jump applies, and the marker on the collider the riders' trampoline
// sensor sees.
#include "engine/core/component.h"

namespace gravelrun {

class Trampoline : public engine::Component {
  public:
    float _upPower = 25;
    float _forwardPower = 10;
};

class TrampolineTrigger : public engine::Component {
  public:
    engine::Ref<Trampoline> TrampolineData;
};

}  // namespace gravelrun
