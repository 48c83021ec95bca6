/*
 * Sets the hint's canvas group to alpha 1 after a level load and to 0 on the hide event, listening
 * only between OnEnable and OnDisable.
 */
#include "game/ui/tutorial_ui.h"

#include "engine/ui/canvas.h"

namespace gravelrun {

void TutorialUI::OnEnable() {
    ListenToLevelLoads(true);
    _hideTutorial.Invoked().Add(this, &TutorialUI::Hide);
}

void TutorialUI::OnDisable() {
    ListenToLevelLoads(false);
    if (_hideTutorial.HasReference()) _hideTutorial.Invoked().Remove(this, &TutorialUI::Hide);
}

void TutorialUI::AfterLevelLoad() {
    _canvasGroup->set_alpha(1);
}

void TutorialUI::Hide() {
    _canvasGroup->set_alpha(0);
}

}  // namespace gravelrun
