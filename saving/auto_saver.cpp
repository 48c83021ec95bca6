/*
 * Turns elapsed time and application events into onBeforeAutoSave notifications. Each trigger
 * checks its own setting and then goes through InvokeSave, where saveAllowed can hold it back; the
 * saving itself is left to the subscribers.
 */
#include "saving/auto_saver.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace brindle::saving {

void AutoSaver::Initialize(const AutosavingSettings& settings) {
    _settings = settings;
    sceneObject()->KeepAliveAcrossSceneLoads();
}

void AutoSaver::InvokeSave() {
    if (saveAllowed) onBeforeAutoSave.Invoke();
}

void AutoSaver::Update() {
    if (!_settings.autosaveInterval.Enabled) return;
    _timePassed += engine::Time::deltaTime();
    // Time beyond the interval is dropped: with 120 seconds, a total of 120.5 restarts at 0.
    if (_timePassed >= _settings.autosaveInterval.Value) {
        // The timer restarts even when saving is not allowed.
        _timePassed = 0;
        InvokeSave();
    }
}

void AutoSaver::OnApplicationFocus(bool focused) {
    if (!focused && _settings.onApplicationLooseFocus) InvokeSave();
}

void AutoSaver::OnApplicationPause(bool paused) {
    if (paused && _settings.onApplicationPause) InvokeSave();
}

void AutoSaver::OnApplicationQuit() {
    if (_settings.onApplicationQuit) InvokeSave();
}

}  // namespace brindle::saving
