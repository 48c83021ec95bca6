#pragma once
// A rider's control: two axes in -1..1, whether the finger is held, and the start of input, which
// fires once on the first frame with non-zero axes.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"

namespace gravelrun {

class BaseInput : public engine::Component {
  public:
    engine::CallbackList<void()> OnStartInput;

    virtual bool IsHolding() const { return false; }
    virtual void StartInput() {}
    virtual float GetVertical() const { return 0; }
    virtual float GetHorizontal() const { return 0; }

    void Update() override;
};

}  // namespace gravelrun
