#pragma once
// When the autosaver saves.
#include "core/optional.h"

namespace brindle::saving {

class AutosavingSettings {
  public:
    // Seconds between timed saves.
    Optional<float> autosaveInterval{120.0f};
    bool onApplicationQuit = true;
    bool onApplicationLooseFocus = false;
    bool onApplicationPause = false;
};

}  // namespace brindle::saving
