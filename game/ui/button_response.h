#pragma once
// Calls the methods named in content when the canvas button on the same scene object is clicked:
// how a panel's button reaches the panel's OnButtonClick, or a switch its Toggle.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "mvvm/events_hub.h"

namespace engine {
class Button;
}  // namespace engine

namespace gravelrun {

class ButtonResponse : public engine::Component {
  public:
    brindle::mvvm::Response _onClick;

    void OnCreate() override;
    void OnDestroy() override;

  private:
    void OnClick() { _onClick.Invoke(); }
    engine::Ref<engine::Button> button_;
};

}  // namespace gravelrun
