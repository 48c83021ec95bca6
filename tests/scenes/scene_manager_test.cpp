/*
 * Runs the scene manager against a small booted runtime and checks its load callbacks,
 * active-handle tracking, path comparison, log format and shutdown. The fixture writes its files
 * first and then boots, so a test starts with scene a loaded and active and adds others
 * additively. Loads finish while the harness is stepped, so tests start a routine, step, and then
 * look at the result. Path rules differ by call: Compare ignores letter case, while load callbacks
 * and Except match exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "scene_content.h"
#include "scenes/scene_manager.h"
#include "scenes/scenes_module.h"

using namespace brindle;
using namespace scenes_test;

namespace {

// The scene manager on its own: a booted runtime with three scenes and their handles; the first
// scene starts the init sequence, which has no modules and no start scenes.
class SceneManagerTest : public ::testing::Test {
  protected:
    SceneManagerTest() {
        brindle::scenes::RegisterTypes(engine::TypeRegistry::Instance());
        brindle::scenes::RegisterStartupHooks(h.runtime());
        h.WriteBuildList({"scenes/a.json", "scenes/b.json", "scenes/c.json"});
        for (const char* s : {"a", "b", "c"}) {
            const std::string name(s);
            // Only scene a gets the init component. The GUIDs use the letter's character code, so
            // a, b and c give 97, 98 and 99 and stay clear of the 9 and 10 used below.
            h.WriteFile("scenes/" + name + ".json", SceneJson(name + "_root", name == "a"));
            h.WriteFile("handles/" + name + ".json",
                        HandleJson("handles/" + name + ".json", "scenes/" + name + ".json",
                                   Guid(static_cast<int>(s[0]))));
        }
        // Shares scene b's path but has its reference flag off, so a comparison with that path
        // must fail because of the flag alone.
        h.WriteFile("handles/unreferenced.json",
                    HandleJson("handles/unreferenced.json", "scenes/b.json", Guid(9), "", false));
        h.WriteFile("handles/upper.json",
                    HandleJson("handles/upper.json", "SCENES/B.JSON", Guid(10)));
        h.WriteFile("settings/WorldGraph.json", SettingsJson(false, "", false, {}));
        // ASSERT macros can't be used in a constructor, so a failed boot is reported here and the
        // test body still runs.
        EXPECT_TRUE(h.Boot());
        EXPECT_NE(SceneManager::Engine::Instance(), nullptr);
    }
    SceneHandle* Handle(const std::string& name) {
        // Tests compare handles by pointer, so they rely on repeated loads of one file giving the
        // same object.
        return h.runtime().assets().Load<SceneHandle>("handles/" + name + ".json");
    }
    // Loads additively through the scene manager and steps until the load is done.
    void LoadAsync(const std::string& name,
                   std::function<SceneManager::SceneLoadCallback> cb = {}) {
        engine::RoutineHandle r = SceneManager::Engine::Run(
            SceneManager::LoadSceneAsync(Handle(name), engine::LoadSceneMode::Additive, cb));
        // A failed ASSERT returns from this helper only; the calling test goes on to its next
        // line.
        ASSERT_TRUE(h.StepUntil([&] { return !r.IsRunning(); }, 20));
    }

    engine::Harness h;
};

TEST_F(SceneManagerTest, LoadCallbacksFireOnceInOrderAtTheFirstLoadOfTheirExactPath) {
    std::vector<std::string> calls;
    // `tag` is captured by value because the returned lambda outlives this call; `calls` is shared
    // by reference.
    auto record = [&](const char* tag) {
        return [&calls, tag](engine::Scene* s, engine::LoadSceneMode mode) {
            calls.push_back(std::string(tag) + " " + s->name() +
                            (mode == engine::LoadSceneMode::Additive ? " additive" : " single"));
        };
    };
    // Two loads of the same path asked for in one frame: both callbacks run at the first load.
    engine::RoutineHandle first = SceneManager::Engine::Run(SceneManager::LoadSceneAsync(
        Handle("b"), engine::LoadSceneMode::Additive, record("first")));
    // Requested before any step, so both callbacks are waiting under scenes/b.json when the first
    // of the two loads completes.
    engine::RoutineHandle second = SceneManager::Engine::Run(SceneManager::LoadSceneAsync(
        Handle("b"), engine::LoadSceneMode::Additive, record("second")));
    ASSERT_TRUE(h.StepUntil([&] { return !first.IsRunning() && !second.IsRunning(); }, 20));
    EXPECT_EQ(calls, (std::vector<std::string>{"first b additive", "second b additive"}));

    // This load carries no callback, so a count still at 2 shows that the earlier ones were
    // dropped after firing.
    LoadAsync("b");
    EXPECT_EQ(calls.size(), 2u);

    // A callback under a path that differs in letter case from the loaded scene's never fires;
    // the engine refuses that path, and the handle is named in the error.
    LoadAsync("upper", record("upper"));
    LoadAsync("b");
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(h.HasLog(engine::LogType::Error,
                         "Logger (SceneManager): Scene handle upper names scene \"SCENES/B.JSON\", "
                         "which is not in the build list"));
}

TEST_F(SceneManagerTest, AFailingLoadCallbackStopsItsListAndStaysRegistered) {
    int later = 0, failures = 0;
    // Captured by reference, so the callback already registered starts to succeed once this is
    // cleared.
    bool fail = true;
    SceneManager::Engine::Run(SceneManager::LoadSceneAsync(
        Handle("c"), engine::LoadSceneMode::Additive, [&](engine::Scene*, engine::LoadSceneMode) {
            ++failures;
            if (fail) throw std::runtime_error("listener failed");
        }));
    SceneManager::Engine::Run(
        SceneManager::LoadSceneAsync(Handle("c"), engine::LoadSceneMode::Additive,
                                     [&](engine::Scene*, engine::LoadSceneMode) { ++later; }));
    // Both loads happen; the list failed at the first and so fires again at the second.
    h.Step(5);
    // At the first load the first callback throws, so the second is not reached and both stay
    // registered. The second load repeats this, giving failures 2 and later 0.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(h.HasLog(engine::LogType::Exception, "listener failed"));
    // Scene a plus two copies of c: the exceptions did not undo either load.
    EXPECT_EQ(h.runtime().sceneCount(), 3);

    // Now the list runs to its end, taking failures to 3 and later to 1, and is dropped. The load
    // after that leaves both counts unchanged.
    fail = false;
    LoadAsync("c");
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(later, 1);
    LoadAsync("c");
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(later, 1);
}

TEST_F(SceneManagerTest, ActiveHandleTracking) {
    // Additive loads leave scene a active, which the first check below depends on.
    LoadAsync("b");
    LoadAsync("c");
    engine::Scene* a = h.runtime().GetSceneByPath("scenes/a.json");
    engine::Scene* b = SceneManager::GetSceneFromHandle(Handle("b"));
    ASSERT_NE(b, nullptr);

    // Making the already active scene active again changes nothing.
    EXPECT_FALSE(SceneManager::SetActiveScene(a, Handle("b")));
    EXPECT_EQ(SceneManager::ActiveHandle(), nullptr);

    EXPECT_TRUE(SceneManager::SetActiveScene(Handle("b")));
    EXPECT_EQ(SceneManager::GetActiveScene(), b);
    EXPECT_EQ(SceneManager::ActiveHandle(), Handle("b"));
    // Scene b is already active, so the call is refused and handle c does not replace the stored
    // one.
    EXPECT_FALSE(SceneManager::SetActiveScene(b, Handle("c")));
    EXPECT_EQ(SceneManager::ActiveHandle(), Handle("b"));

    // Activating another scene through the engine forgets the handle.
    h.runtime().SetActiveScene(h.runtime().GetSceneByPath("scenes/c.json"));
    EXPECT_EQ(SceneManager::ActiveHandle(), nullptr);

    // A handle whose scene is not loaded.
    engine::RoutineHandle unload = SceneManager::Engine::Run(SceneManager::UnloadSceneAsync(b));
    ASSERT_TRUE(h.StepUntil([&] { return !unload.IsRunning(); }, 20));
    EXPECT_EQ(SceneManager::GetSceneFromHandle(Handle("b")), nullptr);
    // With no loaded scene to find, this overload returns false and logs at Info level.
    EXPECT_FALSE(SceneManager::SetActiveScene(Handle("b")));
    EXPECT_TRUE(h.HasLog(engine::LogType::Info, "Scene for handle b not found!"));
}

TEST_F(SceneManagerTest, CompareExceptAndLoadedPaths) {
    SceneHandle* b = Handle("b");
    struct Case {
        const SceneHandle* handle;
        std::string path;
        bool equal;
    };
    // The rows cover a case difference, a path one character short, a null handle, and a handle
    // whose path matches but whose reference flag is off.
    for (const Case& c : {Case{b, "scenes/b.json", true}, Case{b, "Scenes/B.Json", true},
                          Case{b, "scenes/b.jso", false}, Case{nullptr, "scenes/b.json", false},
                          Case{Handle("unreferenced"), "scenes/b.json", false}})
        EXPECT_EQ(SceneManager::Compare(c.handle, c.path), c.equal) << c.path;
    EXPECT_TRUE(SceneManager::Compare(std::string("A/b"), std::string("a/B")));
    EXPECT_FALSE(SceneManager::Compare(std::string("a"), std::string("ab")));

    LoadAsync("b");
    EXPECT_EQ(SceneManager::GetLoadedScenesPaths(),
              (std::vector<std::string>{"scenes/a.json", "scenes/b.json"}));
    EXPECT_TRUE(SceneManager::Compare(b, SceneManager::GetSceneFromHandle(b)));

    std::vector<SceneHandle*> all{Handle("a"), Handle("upper"), Handle("b"), Handle("c")};
    // Paths are matched exactly here: the upper-case handle is not taken for scene b.
    std::vector<engine::Scene*> loaded{h.runtime().GetSceneAt(0), h.runtime().GetSceneAt(1)};
    // Results keep the order of the input. Scenes a and b are removed by exact path, leaving upper
    // and c.
    EXPECT_EQ(SceneManager::Except(all, loaded),
              (std::vector<SceneHandle*>{Handle("upper"), Handle("c")}));
    EXPECT_EQ(SceneManager::Except(all, std::vector<std::string>{"scenes/c.json"}),
              (std::vector<SceneHandle*>{Handle("a"), Handle("upper"), Handle("b")}));
}

TEST_F(SceneManagerTest, LogLinesNameTheTypeAndTheContext) {
    // A handle is logged under its type and file stem, while the manager's own logger gives the
    // prefix also expected in the build-list error above. With no type given, the line is logged
    // as Info.
    SceneManager::Log("hello", Handle("a"), engine::LogType::Warning);
    EXPECT_TRUE(h.HasLog(engine::LogType::Warning, "SceneHandle (a): hello"));
    SceneManager::Log("from the manager", SceneManager::logger());
    EXPECT_TRUE(h.HasLog(engine::LogType::Info, "Logger (SceneManager): from the manager"));
}

}  // namespace

namespace {

TEST_F(SceneManagerTest, QuitRemovesTheEngineNotifications) {
    engine::Runtime& rt = h.runtime();
    // Counted before shutdown and compared by difference, so the test doesn't depend on how many
    // other listeners the lists hold. The expected drop is one on each list.
    const size_t loaded = rt.sceneLoaded().Count();
    const size_t active = rt.activeSceneChanged().Count();
    rt.Shutdown();
    EXPECT_EQ(rt.sceneLoaded().Count(), loaded - 1);
    EXPECT_EQ(rt.activeSceneChanged().Count(), active - 1);
    EXPECT_EQ(SceneManager::Engine::Instance(), nullptr);
}

}  // namespace
