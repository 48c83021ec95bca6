#pragma once
// The level flow's load callbacks for interface components that show or hide around level loads:
// a component derives from it, says which moments it wants, and is called back.
#include "engine/core/component.h"

namespace engine {
class Scene;
}  // namespace engine
namespace brindle {
class SceneHandle;
class WorldGraphManager;
}  // namespace brindle

namespace gravelrun {

class LevelFlowListener : public engine::Component {
  protected:
    // Adds (or removes) the listeners of the level's before-load and after-load.
    void ListenToLevelLoads(bool listen);
    virtual void BeforeLevelLoad() {}
    virtual void AfterLevelLoad() {}

  private:
    void OnBeforeLoad(brindle::WorldGraphManager*, brindle::SceneHandle*) { BeforeLevelLoad(); }
    void OnAfterLoad(brindle::WorldGraphManager*, brindle::SceneHandle*, engine::Scene*) {
        AfterLevelLoad();
    }
    bool listening_ = false;
};

}  // namespace gravelrun
