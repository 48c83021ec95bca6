/*
 * Drives visibility and input from one flag; the group must not be null.
 */
#include "game/ui/canvas_group_ext.h"

#include "engine/ui/canvas.h"

namespace gravelrun {

void SetShown(engine::CanvasGroup* group, bool shown) {
    group->set_alpha(shown ? 1.0f : 0.0f);
    group->set_interactable(shown);
    group->set_blocksRaycasts(shown);
}

}  // namespace gravelrun
