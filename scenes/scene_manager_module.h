#pragma once
// Scene manager modules: services started by the scene manager's init sequence and told when the
// start scenes are loaded (the level flow managers are the modules of the program).
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/routine.h"

namespace brindle {

class ISceneManagerModule {
  public:
    virtual ~ISceneManagerModule() = default;
    virtual void Init() = 0;
    // The paths of the scenes that were open when the start scenes began to load.
    virtual void BeforeStartScenesLoad(
        const std::vector<std::string>& initiallyLoadedScenesPaths) = 0;
    virtual void AfterAllStartScenesLoaded() = 0;
    virtual void Destruct() = 0;
};

class SceneManagerModuleBase : public engine::DataAsset, public ISceneManagerModule {
  public:
    void Init() override = 0;
    void BeforeStartScenesLoad(
        const std::vector<std::string>& initiallyLoadedScenesPaths) override = 0;
    void AfterAllStartScenesLoaded() override = 0;
    void Destruct() override = 0;

  protected:
    // Runs a timed routine on the scene manager's engine object; an empty handle when that object
    // does not exist.
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
};

}  // namespace brindle
