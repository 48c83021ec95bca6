#pragma once
// Configures the scene manager's init sequence and the level flow managers.
#include <vector>

#include "core/project_settings_asset.h"
#include "engine/core/object.h"
#include "scenes/scene_manager_module.h"
#include "scenes/world_graph.h"

namespace brindle {

class WorldGraphManager;

class WorldGraphProjectSettings : public ProjectSettingsAsset<WorldGraphProjectSettings> {
  public:
    static inline const ProjectSettingsAttribute kProjectSettings{"WorldGraph"};

    bool ExecuteInitSequence() const { return _executeInitSequence; }
    void SetExecuteInitSequence(bool value) { _executeInitSequence = value; }
    WorldGraph* InitGraph() const { return _initGraph.get(); }
    bool UseGraphs() const { return _useGraphManagers; }
    const std::vector<engine::Ref<WorldGraphManager>>& Managers() const { return _managers; }
    // The managers as scene manager modules, in array order (a missing entry reads as null).
    std::vector<ISceneManagerModule*> GetSceneManagerModules() const;

    // Editor hint: "If true init scene will be forcefully loaded when entering playmode. Also
    // affects all initialization process of scenes"
    bool _executeInitSequence = false;
    engine::Ref<WorldGraph> _initGraph;
    // Editor hint: "If true graph managers will load levels from their graphs. (In editor will work
    // only if _executeInitSequence is true."
    bool _useGraphManagers = false;
    std::vector<engine::Ref<WorldGraphManager>> _managers;
};

}  // namespace brindle
