/*
 * Holds the sub-system list as a settings asset, which start-up walks by index and the updater
 * copies through begin and end.
 */
#pragma once
// The sub-systems to start, in start order.
#include <vector>

#include "core/project_settings_asset.h"
#include "core/sub_system.h"

namespace brindle {

class SubSystemsProjectSettings : public ProjectSettingsAsset<SubSystemsProjectSettings> {
  public:
    static inline const ProjectSettingsAttribute kProjectSettings{"SubSystems"};

    using const_iterator = std::vector<engine::Ref<SubSystem>>::const_iterator;
    const_iterator begin() const { return _subSystems.begin(); }
    const_iterator end() const { return _subSystems.end(); }

    // Entries must not be null: InitializeSubsystems throws at the first one.
    std::vector<engine::Ref<SubSystem>> _subSystems;
};

}  // namespace brindle
