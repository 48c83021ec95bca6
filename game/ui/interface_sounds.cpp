/*
 * Two independent components that play their clip through AudioController. One subscribes to the
 * buttons it finds at Start and lets go of them when destroyed; the other has no event to listen
 * to, so it compares a hash of the label's text on each Update.
 */
#include "game/ui/interface_sounds.h"

#include <functional>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ui/audio_controller.h"

namespace gravelrun {

void ButtonClickSounds::Start() {
    engine::SceneObject* root = _root.get() ? _root.get() : sceneObject();
    // The search runs once, so a button added under the root later makes no click.
    for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true)) {
        button->onClick().Add(this, &ButtonClickSounds::OnClick);
        buttons_.emplace_back(button);
    }
}

void ButtonClickSounds::OnDestroy() {
    for (const auto& ref : buttons_)
        if (engine::Button* button = ref.get())
            button->onClick().Remove(this, &ButtonClickSounds::OnClick);
    buttons_.clear();
}

void ButtonClickSounds::OnClick() {
    AudioController::Play(_clip);
}

void TickOnTextChange::Start() {
    // Remembers the starting text so that it does not tick by itself.
    if (engine::Text* text = _text.get()) lastHash_ = std::hash<std::string>{}(text->text());
}

void TickOnTextChange::Update() {
    engine::Text* text = _text.get();
    if (!text || !text->isActiveAndEnabled()) return;
    const size_t hash = std::hash<std::string>{}(text->text());
    if (hash == lastHash_) return;
    // Stored before the interval test, so a change that comes too soon is dropped, not delayed:
    // with 0.06 s, changes at 0.00, 0.03 and 0.07 tick at the first and third.
    lastHash_ = hash;
    const double now = engine::Time::realtimeSinceStartup();
    if (now - lastTick_ < _minInterval) return;
    lastTick_ = now;
    AudioController::Play(_clip);
}

}  // namespace gravelrun
