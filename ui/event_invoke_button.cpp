#include "ui/event_invoke_button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"

namespace brindle::mvvm {

void MVVMEventInvokeButton::OnCreate() {
    engine::Button* button = sceneObject()->GetComponent<engine::Button>();
    if (!button) return;
    button->onClick().Add(this, &MVVMEventInvokeButton::Invoke);
    button_ = engine::Ref<engine::Button>(button);
}

void MVVMEventInvokeButton::OnDestroy() {
    if (engine::Button* button = button_.get())
        button->onClick().Remove(this, &MVVMEventInvokeButton::Invoke);
    button_ = {};
}

void MVVMEventInvokeButton::Invoke() {
    // By index: a listener may change the list, which must not leave a dangling iterator.
    for (size_t i = 0; i < _events.size(); ++i) _events[i].Invoke();
}

}  // namespace brindle::mvvm
