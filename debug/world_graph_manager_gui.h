#pragma once
// A developer overlay over the level flow: logs every level and environment load, completion and
// reload, and offers "Load next", "Reload" and "Complete" buttons with the loaded scenes' names.
#include <string>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace brindle {
class WorldGraphManager;
class SceneHandle;
}  // namespace brindle

namespace brindle::debug {

class WorldGraphManagerGUI : public engine::Component {
  public:
    struct Defaults {
        static constexpr float kFontSize = 36;
    };

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // "<b><color=yellow>manager</color></b>: message".
    static std::string FormatLine(const WorldGraphManager* manager, const std::string& message);
    static std::string HandleText(const SceneHandle* handle);
    static std::string SceneText(const engine::Scene* scene);

  private:
    void OnLevelBeforeLoad(WorldGraphManager* m, SceneHandle* h);
    void OnLevelAfterLoad(WorldGraphManager* m, SceneHandle* h, engine::Scene* s);
    void OnEnvironmentBeforeLoad(WorldGraphManager* m, SceneHandle* h);
    void OnEnvironmentAfterLoad(WorldGraphManager* m, SceneHandle* h, engine::Scene* s);
    void OnBeforeCompletion(WorldGraphManager* m, SceneHandle* h, engine::Scene* s);
    void OnAfterCompletion(WorldGraphManager* m, SceneHandle* h, engine::Scene* s);
    void OnBeforeReload(WorldGraphManager* m, SceneHandle* h, engine::Scene* s);
    bool listening_ = false;
};

}  // namespace brindle::debug
