/*
 * Chooses between the loaded settings and one shared fallback object.
 */
#include "tweening/tweening_project_settings.h"

namespace brindle::tweening {

const TweeningProjectSettings& TweeningProjectSettings::InstanceOrDefaults() {
    if (const TweeningProjectSettings* s = Get()) return *s;
    // Made on first need and never deleted, so the reference stays valid during shutdown.
    static const TweeningProjectSettings* defaults = new TweeningProjectSettings();
    return *defaults;
}

}  // namespace brindle::tweening
