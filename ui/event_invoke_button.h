#pragma once
// Raises model events when the canvas button on the same scene object is clicked, so a button can
// drive the game through its models without code of its own.
#include <vector>

#include "engine/core/component.h"
#include "mvvm/member_references.h"

namespace engine {
class Button;
}  // namespace engine

namespace brindle::mvvm {

class MVVMEventInvokeButton : public engine::Component {
  public:
    // Listens to the button's clicks, when the object has a button.
    void OnCreate() override;
    // Stops listening, so a button that outlives this component never calls into it.
    void OnDestroy() override;

    // Raises every event in order, through each member's own Invoke (a preset raises its payload).
    void Invoke();

    std::vector<Event<>> _events;  // marked AcceptAllEvents

  private:
    engine::Ref<engine::Button> button_;
};

}  // namespace brindle::mvvm
