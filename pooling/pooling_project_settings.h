#pragma once
// The "Pooling" settings page: the pool object containers built at start-up, before the first
// scene loads.
#include <vector>

#include "core/project_settings_asset.h"
#include "engine/core/object.h"

namespace brindle {

class PoolObjectsContainer;

class PoolingProjectSettings : public ProjectSettingsAsset<PoolingProjectSettings> {
  public:
    static inline const ProjectSettingsAttribute kProjectSettings{"Pooling"};

    // Start-up hook: Init() on every container of the loaded settings, in order. A missing
    // container raises an error and the containers after it are not built. Without a settings
    // asset there is nothing to build.
    static void Init();

    std::vector<engine::Ref<PoolObjectsContainer>> _containers;
};

}  // namespace brindle
