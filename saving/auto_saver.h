#pragma once
// The long-lived component that raises timed saves and saves when the application loses focus, is
// paused or quits, as its settings ask.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "saving/autosaving_settings.h"

namespace brindle::saving {

class AutoSaver final : public engine::Component {
  public:
    // Stores the settings; the object survives scene loads from now on.
    void Initialize(const AutosavingSettings& settings);
    void InvokeSave();

    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    const AutosavingSettings& settings() const { return _settings; }
    float timePassed() const { return _timePassed; }

    bool saveAllowed = true;
    engine::CallbackList<void()> onBeforeAutoSave;
    AutosavingSettings _settings;
    float _timePassed = 0;
};

}  // namespace brindle::saving
