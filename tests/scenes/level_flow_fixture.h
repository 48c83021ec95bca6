#pragma once
// The level flow's test fixture: a harness with the game's shape of scenes, handles and graphs
// written as files, and helpers that step it until a level has loaded.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/harness.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "scene_content.h"
#include "scenes/scene_handle.h"
#include "scenes/scene_manager.h"
#include "scenes/scenes_module.h"
#include "scenes/world_graph_manager.h"

namespace scenes_test {

// The game's shape: the first scene "init" holds the component that starts the init sequence; the
// init graph is init -> ui; the level graph is level1 (environment env1) -> level2 (environment
// env2) -> level3 (no environment).
class LevelFlowTest : public ::testing::Test {
  protected:
    LevelFlowTest() {
        brindle::scenes::RegisterTypes(engine::TypeRegistry::Instance());
        brindle::scenes::RegisterStartupHooks(h.runtime());
        h.WriteBuildList({"scenes/init.json", "scenes/ui.json", "scenes/level1.json",
                          "scenes/level2.json", "scenes/level3.json", "scenes/env1.json",
                          "scenes/env2.json"});
        h.WriteFile("scenes/init.json", SceneJson("init_root", true));
        for (const char* s : {"ui", "level1", "level2", "level3", "env1", "env2"})
            h.WriteFile(std::string("scenes/") + s + ".json", SceneJson(std::string(s) + "_root"));
        h.WriteFile("handles/init.json",
                    HandleJson("handles/init.json", "scenes/init.json", Guid(100)));
        h.WriteFile("handles/ui.json", HandleJson("handles/ui.json", "scenes/ui.json", Guid(101)));
        h.WriteFile("handles/level1.json", HandleJson("handles/level1.json", "scenes/level1.json",
                                                      Guid(1), "handles/env1.json"));
        h.WriteFile("handles/level2.json", HandleJson("handles/level2.json", "scenes/level2.json",
                                                      Guid(2), "handles/env2.json"));
        h.WriteFile("handles/level3.json",
                    HandleJson("handles/level3.json", "scenes/level3.json", Guid(3)));
        h.WriteFile("handles/env1.json",
                    HandleJson("handles/env1.json", "scenes/env1.json", Guid(201)));
        h.WriteFile("handles/env2.json",
                    HandleJson("handles/env2.json", "scenes/env2.json", Guid(202)));
        h.WriteFile("graphs/init.json", GraphJson({"handles/init.json", "handles/ui.json"}));
        h.WriteFile("graphs/levels.json", GraphJson({"handles/level1.json", "handles/level2.json",
                                                     "handles/level3.json"}));
        WriteManager(true);
        h.WriteFile("settings/WorldGraph.json",
                    SettingsJson(true, "graphs/init.json", true, {"managers/levels.json"}));
    }

    void WriteManager(bool loadFromSave, const std::string& savedGuid = "", int completed = 0) {
        h.WriteFile("managers/levels.json",
                    ManagerJson("graphs/levels.json", loadFromSave, savedGuid, completed));
    }

    brindle::WorldGraphManager* Manager() {
        brindle::WorldGraphManager* m = nullptr;
        brindle::SceneManager::TryGetModule(m);
        return m;
    }
    static std::string LevelName() {
        brindle::SceneHandle* handle = brindle::WorldGraphManager::Level().Handle();
        return handle ? handle->name() : "none";
    }
    // Steps until a load has finished with `name` loaded.
    bool StepUntilLoaded(const std::string& name) {
        return h.StepUntil(
            [&] {
                return !brindle::WorldGraphManager::IsLoading() &&
                       brindle::WorldGraphManager::Level().Loaded() && LevelName() == name;
            },
            60);
    }
    std::string ActiveScene() {
        engine::Scene* s = h.runtime().activeScene();
        return s ? s->name() : "none";
    }

    engine::Harness h;
};

}  // namespace scenes_test
