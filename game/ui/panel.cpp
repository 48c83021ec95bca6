/*
 * Shows and hides a panel's content, runs the continue button's endless bounce and gates its
 * presses. ShowPanel rearms the button and starts the bounce; TakePress lets one press through and
 * greys the button until the next ShowPanel. LosePanel's click handler asks TakePress before it
 * reloads the level.
 */
#include "game/ui/panel.h"

#include <exception>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/joystick.h"
#include "engine/ui/selectable.h"
#include "game/race/tap_tic.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

void Panel::Start() {
    if (engine::SceneObject* content = _content.get()) content->SetActive(false);
}

bool Panel::IsShown() const {
    const engine::SceneObject* content = _content.get();
    return content && content->activeSelf();
}

engine::Button* Panel::ContinueButton() const {
    engine::Transform* t = _continueButton.get();
    return t ? t->sceneObject()->GetComponent<engine::Button>() : nullptr;
}

void LetGoOfJoysticks() {
    // Disabling takes each one off the list walked here.
    const std::vector<engine::FloatingJoystick*> held =
        engine::FloatingJoystick::enabledJoysticks();
    for (engine::FloatingJoystick* j : held) j->set_enabled(false);
}

void Panel::ShowPanel(int32_t, bool) {
    LetGoOfJoysticks();
    if (engine::SceneObject* content = _content.get()) content->SetActive(true);
    _pressTaken = false;
    if (engine::Button* b = ContinueButton()) b->set_interactable(true);
    if (engine::Transform* button = _continueButton.get()) {
        // The bounce starts from the button's own scale, whatever a killed bounce left behind.
        if (!_baseScaleKnown) {
            // Read once, before the first bounce runs; a later reading could catch the button
            // mid-bounce and make that size the new base.
            _baseScale = button->localScale();
            _baseScaleKnown = true;
        }
        button->set_localScale(_baseScale);
        // Showing twice without a hide in between would otherwise leave two endless tweens driving
        // one scale.
        _bounce.Kill();
        _bounce = engine::packages::Tweens::Scale(button, _continueButtonBounceMaxScale,
                                                  _continueButtonBounceTime)
                      .SetEase(_continueButtonBounceTweenCurve)
                      .SetLoops(-1, engine::packages::LoopMode::Restart);
    }
    ShowAnimation();
}

void Panel::HidePanel() {
    _bounce.Kill();
    // Hiding can come before the first showing, since EndPanels hides both panels on a level load;
    // _baseScale is then still 1 and would overwrite the button's own scale.
    if (engine::Transform* button = _continueButton.get(); button && _baseScaleKnown)
        button->set_localScale(_baseScale);
    // The hide animation hook runs while the content is still active.
    HideAnimation();
    if (engine::SceneObject* content = _content.get()) content->SetActive(false);
}

bool Panel::TakePress() {
    if (_pressTaken || !IsShown()) return false;
    _pressTaken = true;
    // The button greys out at once: the press is taken, the level is on its way.
    if (engine::Button* b = ContinueButton()) b->set_interactable(false);
    TapTic::DoLight();
    return true;
}

void LosePanel::OnButtonClick() {
    if (!TakePress()) return;
    brindle::WorldGraphManager::TryReloadLevel();
}

}  // namespace gravelrun
