/*
 * Boots a harness on the fixture's content files, steps it frame by frame and compares the
 * recorded callbacks, logs and manager data with what the level flow should produce. Tests change
 * content before Boot and add the Recorder before it too when they need the start-up lines. The
 * managers are reached through static calls, so they answer for whichever harness is running,
 * including the extra ones some tests create. A level change unloads the level, then its
 * environment, and loads the next environment before the next level; most of the expected traces
 * follow that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "level_flow_fixture.h"
#include "mvvm/member_kinds.h"
#include "scene_content.h"
#include "scenes/scene_manager.h"
#include "scenes/scenes_module.h"
#include "scenes/world_graph_manager.h"
#include "scenes/world_graph_project_settings.h"

using namespace brindle;
using namespace scenes_test;
using Lines = std::vector<std::string>;

namespace {

TEST_F(LevelFlowTest, StartUpLoadsTheStartScenesOnceThenTheEntryLevelFrameByFrame) {
    // Has to exist before Boot, or the first lines of the trace ("active init", "loaded init")
    // would be missed.
    Recorder rec(h.runtime());
    ASSERT_TRUE(h.Boot());
    // The component of the first scene started the sequence; the init scene is not asked again.
    ASSERT_NE(Manager(), nullptr);
    ASSERT_NE(h.runtime().FindObject("scene_manager_engine"), nullptr);
    EXPECT_TRUE(h.runtime().FindObject("scene_manager_engine")->scene()->isPersistent());
    // Boot only asks for the start scenes; ui is not in until a frame has been stepped.
    EXPECT_EQ(h.runtime().GetSceneByPath("scenes/ui.json"), nullptr);

    h.Step();  // the start scenes load at the end of this frame
    EXPECT_NE(h.runtime().GetSceneByPath("scenes/ui.json"), nullptr);
    EXPECT_FALSE(WorldGraphManager::Environment().Loading());
    h.Step();  // the modules hear that the start scenes are in: the saved level starts loading
    EXPECT_TRUE(WorldGraphManager::Environment().Loading());
    EXPECT_EQ(Manager()->Data().NextLevelGUID.Value(), Guid(1));
    EXPECT_TRUE(WorldGraphManager::IsLoading());

    ASSERT_TRUE(StepUntilLoaded("level1"));
    // The environment comes in completely before the level starts. There is no current manager
    // during Environment.BeforeLoad, but there is one from Environment.AfterLoad on. env1 becomes
    // the active scene last, after Level.AfterLoad, so a handler there still runs with init
    // active.
    EXPECT_EQ(rec.lines, (Lines{"active init", "loaded init", "loaded ui",
                                "Environment.BeforeLoad env1 manager=none", "loaded env1",
                                "Environment.AfterLoad env1 manager=set",
                                "Level.BeforeLoad level1 manager=set", "loaded level1",
                                "Level.AfterLoad level1 scene=level1 number=0", "active env1"}));
    EXPECT_EQ(WorldGraphManager::CurrentManager(), Manager());
    EXPECT_EQ(SceneManager::ActiveHandle(), WorldGraphManager::Environment().Handle());
    // init, ui, env1 and level1. The persistent scene that holds the engine object is not counted.
    EXPECT_EQ(h.runtime().sceneCount(), 4);
    EXPECT_EQ(h.CountLogs(engine::LogType::Error), 0);
    EXPECT_EQ(h.CountLogs(engine::LogType::Exception), 0);
}

TEST_F(LevelFlowTest, CallbacksFromOneLevelToTheNextAndTheLevelNumberChangesOnlyAfterTheLoad) {
    Recorder rec(h.runtime());
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    WorldGraphManager* m = Manager();

    // Marks the end of the trace so far, so that only lines added by the next level change are
    // compared.
    size_t mark = rec.lines.size();
    WorldGraphManager::TryCompleteLevel();
    // Completing moves the count from 0 to 1 and the saved GUID on to level2 at once, while the
    // current number still describes the level being played.
    EXPECT_EQ(m->Data().CompletedLevelsCount.Value(), 1);
    EXPECT_EQ(m->Data().NextLevelGUID.Value(), Guid(2));
    EXPECT_EQ(m->Data().CurrentLevelNumber.Value(), 0);
    WorldGraphManager::TryLoadNextLevel();
    // The load is under way during these frames, and the number must not run ahead of it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->Data().CurrentLevelNumber.Value(), 0) << "frame " << i;
        h.Step();
    }
    ASSERT_TRUE(StepUntilLoaded("level2"));
    // With level2 in, the number takes over the completed count, 1.
    EXPECT_EQ(m->Data().CurrentLevelNumber.Value(), 1);
    // level1 goes before its environment. The active scene falls back to init before env1, which
    // was active, is unloaded. The number is already 1 when Level.AfterLoad runs.
    EXPECT_EQ(
        rec.Since(mark),
        (Lines{"BeforeLevelCompletion level1", "AfterLevelCompletion level1", "unloaded level1",
               "active init", "unloaded env1", "Environment.BeforeLoad env2 manager=none",
               "loaded env2", "Environment.AfterLoad env2 manager=set",
               "Level.BeforeLoad level2 manager=set", "loaded level2",
               "Level.AfterLoad level2 scene=level2 number=1", "active env2"}));

    // A level without an environment after one with: the old environment goes, the level is
    // made active.
    mark = rec.lines.size();
    WorldGraphManager::TryCompleteLevel();
    WorldGraphManager::TryLoadNextLevel();
    ASSERT_TRUE(StepUntilLoaded("level3"));
    // Without an environment step, Level.BeforeLoad is the first callback and sees no current
    // manager; for level2 it was already set by then. Handlers of Level.BeforeLoad therefore
    // cannot count on one.
    EXPECT_EQ(
        rec.Since(mark),
        (Lines{"BeforeLevelCompletion level2", "AfterLevelCompletion level2", "unloaded level2",
               "active init", "unloaded env2", "Level.BeforeLoad level3 manager=none",
               "loaded level3", "Level.AfterLoad level3 scene=level3 number=2", "active level3"}));
    EXPECT_EQ(WorldGraphManager::Environment().Handle(), nullptr);
    EXPECT_EQ(ActiveScene(), "level3");
    EXPECT_EQ(SceneManager::ActiveHandle(), WorldGraphManager::Level().Handle());

    // The last level has no way on: the saved GUID empties, the count still grows, and asking
    // for the next level only logs.
    WorldGraphManager::TryCompleteLevel();
    EXPECT_EQ(m->Data().NextLevelGUID.Value(), "");
    EXPECT_EQ(m->Data().CompletedLevelsCount.Value(), 3);
    h.ClearLogs();
    WorldGraphManager::TryLoadNextLevel();
    EXPECT_TRUE(
        h.HasLog(engine::LogType::Info, "WorldGraphManager (levels): Next level not found"));
    EXPECT_FALSE(WorldGraphManager::IsLoading());

    // Going back works from the last level.
    WorldGraphManager::TryLoadPreviousLevel();
    ASSERT_TRUE(StepUntilLoaded("level2"));
    // Going back also rewrites the saved GUID, which was empty after the last level, so a restart
    // would begin at level2.
    EXPECT_EQ(m->Data().NextLevelGUID.Value(), Guid(2));
}

TEST_F(LevelFlowTest, SavedGuidChoosesTheStartLevel) {
    struct Case {
        std::string saved;
        std::string expected;
    };
    // A GUID found in the graph picks its level. An empty or unknown one falls back to level1, the
    // first node.
    for (const Case& c : {Case{Guid(3), "level3"}, Case{Guid(2), "level2"}, Case{"", "level1"},
                          Case{"no-such-guid", "level1"}}) {
        // Each case boots its own harness. The fixture's harness is never booted here and only
        // supplies the files.
        engine::Harness run;
        // The types are in a process-wide registry that the fixture has already filled, but
        // startup hooks belong to one runtime and must be registered again.
        brindle::scenes::RegisterStartupHooks(run.runtime());
        // Same content as the fixture's, in this run's own folder.
        for (const char* f :
             {"build.json", "scenes/init.json", "scenes/ui.json", "scenes/level1.json",
              "scenes/level2.json", "scenes/level3.json", "scenes/env1.json", "scenes/env2.json",
              "handles/init.json", "handles/ui.json", "handles/level1.json", "handles/level2.json",
              "handles/level3.json", "handles/env1.json", "handles/env2.json", "graphs/init.json",
              "graphs/levels.json", "settings/WorldGraph.json"}) {
            std::ifstream in(h.assetsRoot() + "/" + f);
            std::stringstream text;
            text << in.rdbuf();
            run.WriteFile(f, text.str());
        }
        // The manager file is not in the copied list because it differs per case: this one carries
        // the saved GUID and 7 completed levels.
        run.WriteFile("managers/levels.json", ManagerJson("graphs/levels.json", true, c.saved, 7));
        ASSERT_TRUE(run.Boot()) << c.saved;
        ASSERT_TRUE(run.StepUntil(
            [] { return !WorldGraphManager::IsLoading() && WorldGraphManager::Level().Loaded(); },
            60))
            << c.saved;
        EXPECT_EQ(LevelName(), c.expected) << c.saved;
        // The fixture's helper looks the manager up through SceneManager's static list, so it
        // finds the one of this run.
        WorldGraphManager* m = Manager();
        // The number comes from the completed count, whichever level the GUID picked.
        EXPECT_EQ(m->Data().CurrentLevelNumber.Value(), 7);
        // After a fallback the saved GUID is replaced too: "no-such-guid" becomes the GUID of
        // level1.
        EXPECT_EQ(m->Data().NextLevelGUID.Value(), WorldGraphManager::Level().Handle()->GUID());
    }
}

TEST_F(LevelFlowTest, OnlyOneLoadAtATime) {
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    WorldGraphManager* m = Manager();
    h.ClearLogs();
    // The first call starts the load of level2; the second comes while it is running and is
    // refused with the log line below.
    m->LoadNextLevel();
    m->LoadNextLevel();
    EXPECT_TRUE(h.HasLog(engine::LogType::Info,
                         "WorldGraphManager (levels): Level scenes/level2.json cannot be loaded, "
                         "due to another loading operation"));
    // LoadLevel reports the refusal through its return value as well.
    EXPECT_FALSE(m->LoadLevel(WorldGraphManager::Level().Handle()));
    ASSERT_TRUE(StepUntilLoaded("level2"));
    EXPECT_EQ(h.runtime().sceneCount(), 4);  // init, ui, env2, level2: nothing loaded twice
    // With the load finished, requests are accepted again, even for the level that is already in.
    EXPECT_TRUE(m->LoadLevel(WorldGraphManager::Level().Handle()));
}

// The first steps of a load (up to the first scene that has to be waited for) run inside the call
// that starts it: a load asked from there is a second load all the same.
TEST_F(LevelFlowTest, ALoadAskedFromTheBeforeLoadOfTheFirstLoadIsRefused) {
    int asked = 0, accepted = 0;
    auto askAgain = [&](WorldGraphManager* m, SceneHandle*) {
        // The two before-loads of the first load use up both requests. Without this limit, an
        // accepted request would ask again from its own before-loads.
        if (++asked > 2) return;  // once from each before-load of the first load
        accepted += m->LoadLevel(m->EntryLevel()) ? 1 : 0;
    };
    // Both events are used because they fire at different stages: this one before env1 is loaded,
    // the level's own after it.
    WorldGraphManager::Environment().BeforeLoad.Add(askAgain);
    WorldGraphManager::Level().BeforeLoad.Add(askAgain);
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    // Extra frames, so that a second load started by mistake would show up in the scene count.
    for (int i = 0; i < 10; ++i) h.Step();
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(h.HasLog(engine::LogType::Info,
                         "WorldGraphManager (levels): Level scenes/level1.json cannot be loaded, "
                         "due to another loading operation"));
    EXPECT_EQ(h.runtime().sceneCount(), 4);  // init, ui, env1, level1
    EXPECT_FALSE(WorldGraphManager::IsLoading());
}

TEST_F(LevelFlowTest, ALevelIsCompletedOncePerLoad) {
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    WorldGraphManager* m = Manager();
    int completions = 0;
    WorldGraphManager::AfterLevelCompletion().Add(
        [&](WorldGraphManager*, SceneHandle*, engine::Scene*) { ++completions; });
    WorldGraphManager::TryCompleteLevel();
    WorldGraphManager::TryCompleteLevel();  // a double tap on the win panel
    WorldGraphManager::TryLoadNextLevel();
    // One frame lets the unload of level1 begin, so the next call arrives in the middle of the
    // change.
    h.Step();
    WorldGraphManager::TryCompleteLevel();  // while level1 unloads
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(m->Data().CompletedLevelsCount.Value(), 1);
    ASSERT_TRUE(StepUntilLoaded("level2"));
    // Three calls counted as one completion, hence 1 here and not 3.
    EXPECT_EQ(m->Data().CurrentLevelNumber.Value(), 1);
    // The next level completes again, once.
    WorldGraphManager::TryCompleteLevel();
    WorldGraphManager::TryCompleteLevel();
    // One completion for level1 and one for level2; the listener counts across loads.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(m->Data().CompletedLevelsCount.Value(), 2);
    EXPECT_EQ(m->Data().NextLevelGUID.Value(), Guid(3));
    // A reload is a new load of the level: it can be completed again.
    WorldGraphManager::TryReloadLevel();
    ASSERT_TRUE(StepUntilLoaded("level2"));
    WorldGraphManager::TryCompleteLevel();
    EXPECT_EQ(completions, 3);
}

// Between the unload of one level and the before-load of the next (here: while the next level's
// environment loads) there is no level handle and no current manager.
TEST_F(LevelFlowTest, RequestsWhileNoLevelIsSetReportNotFoundAndDoNotStopTheFlow) {
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    WorldGraphManager* m = Manager();
    // Starts empty, so the exact comparison at the end also proves that the handler ran; the two
    // flags alone would be false either way.
    std::string thrown;
    bool askedNext = false, askedPrevious = false;
    // Added once level1 is in, so it first fires for env2: level1 is unloaded by then and level2
    // has not reached its before-load.
    WorldGraphManager::Environment().BeforeLoad.Add([&](WorldGraphManager*, SceneHandle*) {
        SceneHandle* level = nullptr;
        askedNext = m->TryGetNextLevel(level);
        askedPrevious = m->TryGetPreviousLevel(level);
        // Called on the manager itself, these requests only log that no level was found. The
        // static call below goes through the current manager and throws while there is none.
        m->LoadNextLevel();
        m->LoadPreviousLevel();
        // Caught inside the handler, so that the exception does not reach the load that raised the
        // event and level2 can still arrive.
        try {
            WorldGraphManager::TryLoadNextLevel();
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
    });
    // Cleared before the change, so the two "not found" lines checked below can only come from the
    // handler.
    h.ClearLogs();
    m->LoadNextLevel();
    ASSERT_TRUE(StepUntilLoaded("level2"));
    EXPECT_FALSE(askedNext);
    EXPECT_FALSE(askedPrevious);
    EXPECT_TRUE(
        h.HasLog(engine::LogType::Info, "WorldGraphManager (levels): Next level not found"));
    EXPECT_TRUE(
        h.HasLog(engine::LogType::Info, "WorldGraphManager (levels): Previous level not found"));
    EXPECT_EQ(thrown,
              "No WorldGraphManager instance is active. Managers should be defined in project "
              "settings. Alos current manager may be null in between scenes loading/unloading "
              "operations");
}

TEST_F(LevelFlowTest, ReloadLoadsTheSameLevelAgainAndIsIgnoredWithoutALevel) {
    Recorder rec(h.runtime());
    ASSERT_TRUE(h.Boot());
    // Nothing loaded yet: silently ignored.
    Manager()->ReloadLevel();
    // No reload event may be raised when there is no level to reload.
    EXPECT_EQ(rec.Count("BeforeLevelReload none"), 0);
    ASSERT_TRUE(StepUntilLoaded("level1"));
    size_t mark = rec.lines.size();
    WorldGraphManager::TryReloadLevel();
    // The name matches already before the reload, so this wait depends on the loading state, not
    // on the name.
    ASSERT_TRUE(StepUntilLoaded("level1"));
    // The environment is unloaded and loaded again even though it is the same one. The number
    // stays 0 because the level was reloaded without being completed.
    EXPECT_EQ(
        rec.Since(mark),
        (Lines{"BeforeLevelReload level1", "unloaded level1", "active init", "unloaded env1",
               "Environment.BeforeLoad env1 manager=none", "loaded env1",
               "Environment.AfterLoad env1 manager=set", "Level.BeforeLoad level1 manager=set",
               "loaded level1", "Level.AfterLoad level1 scene=level1 number=0", "active env1"}));
}

TEST_F(LevelFlowTest, WithoutTheInitComponentTheSequenceDoesNotRunByItself) {
    // Replaces the fixture's first scene with one that lacks the starting component. This has to
    // happen before Boot, which loads the scene.
    h.WriteFile("scenes/init.json", SceneJson("init_root", false));
    ASSERT_TRUE(h.Boot());
    h.Step(10);
    EXPECT_FALSE(WorldGraphProjectSettings::Get()->ExecuteInitSequence());
    // Without the sequence there are no modules, no engine object and no start scenes, however
    // many frames pass.
    EXPECT_TRUE(SceneManager::Modules().empty());
    EXPECT_EQ(h.runtime().FindObject("scene_manager_engine"), nullptr);
    EXPECT_EQ(h.runtime().GetSceneByPath("scenes/ui.json"), nullptr);
    EXPECT_FALSE(WorldGraphManager::Level().Loading());
    // With no manager at all, the static call throws rather than doing nothing.
    EXPECT_THROW(WorldGraphManager::TryCompleteLevel(), std::runtime_error);
}

// Where the flag is left on (as in the editor), the after-first-scene hook runs the sequence.
TEST_F(LevelFlowTest, TheStartUpHookRunsTheSequenceWhenTheFlagStaysOn) {
    engine::Harness run;
    // Both classes keep their state in statics, which outlive a single harness, so it is cleared
    // by hand before the new runtime boots.
    SceneManager::ResetState();
    WorldGraphManager::ResetState();
    // The hook is added directly, and RegisterStartupHooks is not called for this runtime.
    run.runtime().AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad,
                                 [] { SceneManager::Init(); });
    // scenes/init.json is missing from this list on purpose: it is written below without the
    // starting component, so only the hook can run the sequence.
    for (const char* f :
         {"build.json", "scenes/ui.json", "scenes/level1.json", "scenes/level2.json",
          "scenes/level3.json", "scenes/env1.json", "scenes/env2.json", "handles/init.json",
          "handles/ui.json", "handles/level1.json", "handles/level2.json", "handles/level3.json",
          "handles/env1.json", "handles/env2.json", "graphs/init.json", "graphs/levels.json",
          "managers/levels.json", "settings/WorldGraph.json"}) {
        std::ifstream in(h.assetsRoot() + "/" + f);
        std::stringstream text;
        text << in.rdbuf();
        run.WriteFile(f, text.str());
    }
    run.WriteFile("scenes/init.json", SceneJson("init_root", false));
    ASSERT_TRUE(run.Boot());
    // The hook ran during Boot: the one manager from the settings is registered before any frame
    // is stepped.
    EXPECT_EQ(SceneManager::Modules().size(), 1u);
    ASSERT_TRUE(run.StepUntil([] { return WorldGraphManager::Level().Loaded(); }, 60));
    EXPECT_EQ(LevelName(), "level1");
}

TEST_F(LevelFlowTest, AnOpenLevelSceneIsFoundAsTheEntryLevel) {
    // The game opened straight into level2, whose scene starts the sequence; no init graph.
    h.WriteBuildList({"scenes/level2.json", "scenes/level1.json", "scenes/level3.json",
                      "scenes/env1.json", "scenes/env2.json"});
    // level2 is first in the build list, so it is the scene that opens, and it now carries the
    // component that starts the sequence.
    h.WriteFile("scenes/level2.json", SceneJson("level2_root", true));
    h.WriteFile("settings/WorldGraph.json", SettingsJson(true, "", true, {"managers/levels.json"}));
    // Overwrites the fixture's manager, which loads from the save, so that finding the entry level
    // can be told apart from loading it.
    WriteManager(false);
    ASSERT_TRUE(h.Boot());
    h.Step(5);
    EXPECT_TRUE(h.HasLog(engine::LogType::Info,
                         "WorldGraphManager (levels): Entry level found: \"scenes/level2.json\""));
    ASSERT_NE(Manager()->EntryLevel(), nullptr);
    EXPECT_EQ(Manager()->EntryLevel()->name(), "level2");
    // Without _loadFromSave the manager loads nothing by itself.
    EXPECT_FALSE(WorldGraphManager::Level().Loading());
    // Only level2 is open: the sequence added neither an environment nor a second copy of the
    // level.
    EXPECT_EQ(h.runtime().sceneCount(), 1);
}

// ---- bad content: an error naming the asset, the load ends, the program keeps running ----

TEST_F(LevelFlowTest, AHandleWhoseSceneIsNotInTheBuild) {
    // The handle keeps its GUID and its place in the graph, so level2 is still chosen as the next
    // level and the fault only shows when its scene is asked for.
    h.WriteFile("handles/level2.json",
                HandleJson("handles/level2.json", "scenes/missing.json", Guid(2)));
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    WorldGraphManager::TryCompleteLevel();
    WorldGraphManager::TryLoadNextLevel();
    // Waits for the load to end instead of for a level, since level2 can never arrive.
    ASSERT_TRUE(h.StepUntil([] { return !WorldGraphManager::IsLoading(); }, 20));
    EXPECT_TRUE(h.HasLog(engine::LogType::Error,
                         "Logger (SceneManager): Scene handle level2 names scene "
                         "\"scenes/missing.json\", which is not in the build list"));
    // There is no scene, but the handle of level2 stays set. LoadPreviousLevel below starts from
    // it and so finds level1.
    EXPECT_EQ(WorldGraphManager::Level().Scene(), nullptr);
    h.Step(5);
    // The flow goes on from the handle it was asked for.
    Manager()->LoadPreviousLevel();
    ASSERT_TRUE(StepUntilLoaded("level1"));
}

TEST_F(LevelFlowTest, AGraphNamingAMissingHandle) {
    // The middle entry is the bad one, which leaves node 1 empty and the only way on from node 0
    // leading nowhere. level1 itself is intact and still loads.
    h.WriteFile("graphs/levels.json",
                GraphJson({"handles/level1.json", "handles/nope.json", "handles/level3.json"}));
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    EXPECT_TRUE(h.HasLog(engine::LogType::Error, "handles/nope.json"));
    EXPECT_TRUE(h.HasLog(engine::LogType::Error, "WorldGraph levels: node 1 has no scene handle"));
    EXPECT_TRUE(h.HasLog(engine::LogType::Error,
                         "WorldGraph levels: connection 0 of node 0 (level1) leads to no scene"));
    // Makes sure that the line checked next comes from this request and not from start-up.
    h.ClearLogs();
    WorldGraphManager::TryLoadNextLevel();
    EXPECT_TRUE(h.HasLog(engine::LogType::Info, "Next level not found"));
    h.Step(5);
    EXPECT_EQ(LevelName(), "level1");
}

TEST_F(LevelFlowTest, DuplicateGuidsInTheLevelGraph) {
    // level3 takes the GUID of level1. Saved progress is matched by GUID, so the two levels could
    // no longer be told apart.
    h.WriteFile("handles/level3.json",
                HandleJson("handles/level3.json", "scenes/level3.json", Guid(1)));
    ASSERT_TRUE(h.Boot());
    // A fixed number of frames, because no load is expected that could be waited for.
    h.Step(20);
    EXPECT_TRUE(h.HasLog(
        engine::LogType::Exception,
        "WorldGraph levels: scene handles level1 and level3 have the same GUID " + Guid(1)));
    // The graph is refused as a whole: not even level1, the entry level, starts to load.
    EXPECT_FALSE(WorldGraphManager::Level().Loading());
    EXPECT_EQ(WorldGraphManager::CurrentManager(), nullptr);
}

TEST_F(LevelFlowTest, AManagerWithoutAGraph) {
    // An empty path leaves the manager's graph reference unset.
    h.WriteFile("managers/levels.json", ManagerJson("", true));
    ASSERT_TRUE(h.Boot());
    h.Step(10);
    EXPECT_TRUE(h.HasLog(engine::LogType::Exception, "Graph not assigned!."));
    // The start-up routine ended there: the start scenes were never asked for.
    EXPECT_EQ(h.runtime().GetSceneByPath("scenes/ui.json"), nullptr);
}

}  // namespace

namespace {

// The bookkeeping lives in data model properties when the providers are in property mode, which
// is how the save system gets to store it.
TEST_F(LevelFlowTest, PropertyModeProvidersWriteTheModelAndTheNumberChangesBeforeAfterLoad) {
    const std::string model = "models/progress.json";
    // Builds one property as a sub-asset that points back to its model. The value is pasted in as
    // raw JSON, so a string has to bring its own quotes, as "next" does below.
    auto member = [&](const char* id, const char* type, const std::string& value) {
        return std::string(R"({"id": ")") + id + R"(", "type": "brindle.MVVM.Runtime.)" + type +
               R"(", "fields": {"_model": {"asset": ")" + model + R"("}, "_value": )" + value +
               "}}";
    };
    // Inside the file members are named by "#id" alone. The manager's file, being another asset,
    // needs the full path before the "#".
    h.WriteFile(model, std::string(R"({"type": "brindle.MVVM.Runtime.DataModel", "fields": )") +
                           R"({"_members": [{"asset": "#next"}, {"asset": "#completed"}, )" +
                           R"({"asset": "#number"}]}, "subAssets": [)" +
                           member("next", "StringProperty", "\"\"") + ", " +
                           member("completed", "IntProperty", "4") + ", " +
                           member("number", "IntProperty", "0") + "]}");
    // A provider in property mode points to a member of the model instead of holding a value
    // itself.
    auto provider = [&](const char* id) {
        return R"({"_mode": "Property", "_property": {"_property": {"asset": ")" + model + "#" +
               id + R"("}}})";
    };
    h.WriteFile("managers/levels.json",
                std::string(R"({"type": "brindle.SceneManagement.Runtime.WorldGraphManager", )") +
                    R"("fields": {"_worldGraph": {"asset": "graphs/levels.json"}, )" +
                    R"("_loadFromSave": true, "_references": {"NextLevelGUID": )" +
                    provider("next") + R"(, "CompletedLevelsCount": )" + provider("completed") +
                    R"(, "CurrentLevelNumber": )" + provider("number") + "}}}");
    Recorder rec(h.runtime());
    ASSERT_TRUE(h.Boot());
    auto* next = h.runtime().assets().Load<mvvm::StringProperty>(model + "#next");
    auto* completed = h.runtime().assets().Load<mvvm::IntProperty>(model + "#completed");
    auto* number = h.runtime().assets().Load<mvvm::IntProperty>(model + "#number");
    // Stops the test here if a reference did not resolve, since all three pointers are used from
    // now on.
    ASSERT_TRUE(next && completed && number);
    // Puts property changes into the same list as the callbacks, so their order can be compared.
    number->ValueChanged().Add(
        [&](int, int now) { rec.lines.push_back("number -> " + std::to_string(now)); });

    ASSERT_TRUE(StepUntilLoaded("level1"));
    EXPECT_EQ(next->Value(), Guid(1));
    WorldGraphManager::TryCompleteLevel();
    // The model starts with 4 completed levels, and completing level1 makes it 5.
    EXPECT_EQ(completed->Value(), 5);
    EXPECT_EQ(next->Value(), Guid(2));
    const size_t mark = rec.lines.size();
    WorldGraphManager::TryLoadNextLevel();
    ASSERT_TRUE(StepUntilLoaded("level2"));
    const Lines tail = rec.Since(mark);
    // Gives the position of a line in the trace, or tail.size() when it is missing.
    const auto at = [&](const std::string& line) {
        return std::find(tail.begin(), tail.end(), line) - tail.begin();
    };
    // The number changes between the scene's arrival and Level.AfterLoad, so handlers of that
    // event already read 5.
    EXPECT_LT(at("loaded level2"), at("number -> 5"));
    EXPECT_LT(at("number -> 5"), at("Level.AfterLoad level2 scene=level2 number=5"));
    // A missing line sits at tail.size(), so this proves that the last line is present. With the
    // two comparisons above it, that holds for all three.
    EXPECT_LT(at("Level.AfterLoad level2 scene=level2 number=5"), static_cast<long>(tail.size()));
}

}  // namespace

namespace {

// A selector stored in the manager asset takes the place of the default one.
TEST_F(LevelFlowTest, ACustomSelectorFromTheManagerAssetIsUsed) {
    std::string manager = ManagerJson("graphs/levels.json", true);
    const std::string key = R"("_loadFromSave")";
    // Inserted in front of an existing field, hence the comma at the end of the text. The key must
    // be present: inserting at npos would throw.
    manager.insert(manager.find(key),
                   R"("_customGraphSelector": {"type": "brindle.SceneManagement.Runtime.)"
                   R"(DefaultWorldGraphSelector", "fields": {}}, )");
    h.WriteFile("managers/levels.json", manager);
    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    WorldGraphManager* m = Manager();
    ASSERT_NE(m->_customGraphSelector, nullptr);
    // The selector is of the default type, so the graphs it returns look the same either way. Only
    // comparing the pointers shows that the stored one is in use.
    EXPECT_EQ(m->GraphSelector(), m->_customGraphSelector.get());
    EXPECT_EQ(m->CurrentGraph(), m->DefaultGraph());
    EXPECT_EQ(m->GetUsedGraphs(), (std::vector<WorldGraph*>{m->DefaultGraph()}));
}

}  // namespace
