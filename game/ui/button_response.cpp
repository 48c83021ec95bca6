/*
 * Forwards clicks from the Button to _onClick between creation and destruction; with no Button,
 * button_ stays empty and there is nothing to remove.
 */
#include "game/ui/button_response.h"

#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"

namespace gravelrun {

void ButtonResponse::OnCreate() {
    engine::Button* button = sceneObject()->GetComponent<engine::Button>();
    if (!button) return;
    button->onClick().Add(this, &ButtonResponse::OnClick);
    button_ = engine::Ref<engine::Button>(button);
}

void ButtonResponse::OnDestroy() {
    if (engine::Button* button = button_.get())
        button->onClick().Remove(this, &ButtonResponse::OnClick);
    button_ = {};
}

}  // namespace gravelrun
