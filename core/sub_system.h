#pragma once
// Base of the framework's long-lived services. Which sub-systems run, and in which order, is set in
// the sub-systems project settings.
#include "core/sub_systems_initializer.h"
#include "engine/core/data_asset.h"

namespace brindle {

class SubSystem : public engine::DataAsset {
  public:
    // Starts the sub-system (before the first scene loads).
    virtual void Init() = 0;
    // Hands over the updater once the first scene has loaded, for frame callbacks.
    virtual void SetupRefrences(SubSystemsInitializer::IUpdater* updater) { (void)updater; }
    // Shuts the sub-system down (when the updater object goes away at quit).
    virtual void Destory() = 0;

    // Authoring hint only; nothing at run time consults it.
    bool AllowMultiple() const { return _allowMultiple; }

    bool _allowMultiple = false;
};

}  // namespace brindle
