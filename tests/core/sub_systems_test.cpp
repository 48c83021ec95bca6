/*
 * Drives the life of sub-systems by hand, then checks the settings assets and type registrations
 * that start-up rests on. A test puts sub-systems in the asset database, lists them in a settings
 * asset and runs the start-up phases: the listed entries get Init, then receive the updater and
 * register their listeners with it. Stepping the harness makes the updater relay frames, and
 * shutting the runtime down brings the destroy calls. Calls land in one shared journal, so
 * comparing it checks order and count together. Settings have to be loaded before start-up, which
 * throws without them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/core_module.h"
#include "core/project_settings_asset.h"
#include "core/sub_system.h"
#include "core/sub_systems_initializer.h"
#include "core/sub_systems_project_settings.h"
#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

using namespace brindle;

namespace {

// Records every call it gets, and what the updater relays to it.
class CountingSubSystem : public SubSystem {
  public:
    // Tests build these directly, so the journal can be passed in. The pointer is not owned and
    // must outlive the sub-system.
    CountingSubSystem(std::vector<std::string>* journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}

    void Init() override { journal_->push_back("init:" + tag_); }
    void SetupRefrences(SubSystemsInitializer::IUpdater* updater) override {
        journal_->push_back("setup:" + tag_);
        // Registers through an object and a member function. Other tests pass a plain callable to
        // the same methods.
        updater->AddStartListener(this, &CountingSubSystem::OnStart);
        updater->AddUpdateListener(this, &CountingSubSystem::OnUpdate);
    }
    void Destory() override { journal_->push_back("destroy:" + tag_); }

    void OnStart() { ++starts; }
    void OnUpdate() { ++updates; }

    int starts = 0;
    int updates = 0;

  private:
    std::vector<std::string>* journal_;
    std::string tag_;
};

class FailingSubSystem : public SubSystem {
  public:
    // Thrown while the list is being walked, so a test can see what happens to the entries before
    // and after this one.
    void Init() override { throw std::runtime_error("cannot start"); }
    void Destory() override {}
};

class SubSystemsTest : public ::testing::Test {
  protected:
    engine::Runtime& rt() { return harness.runtime(); }

    // The settings asset as the asset database holds it once its file has been read.
    SubSystemsProjectSettings* LoadSettings(std::vector<engine::Ref<SubSystem>> list) {
        auto owned = std::make_unique<SubSystemsProjectSettings>();
        owned->_subSystems = std::move(list);
        // The database takes over ownership, and the raw pointer stays usable for as long as it
        // keeps the asset.
        auto* settings = static_cast<SubSystemsProjectSettings*>(
            rt().assets().Add("settings/SubSystems.json", std::move(owned)));
        // Adding the asset does not make it reachable through Get(). OnLoaded does, so without
        // this call start-up would find no settings. The list is filled in before it.
        settings->OnLoaded();
        return settings;
    }
    CountingSubSystem* MakeSubSystem(const std::string& tag) {
        return static_cast<CountingSubSystem*>(rt().assets().Add(
            "subsystems/" + tag + ".json", std::make_unique<CountingSubSystem>(&journal, tag)));
    }
    // The start-up phases around a first scene, as Boot runs them.
    void StartUp() {
        // Registered first, because running a phase can only call hooks that are already there.
        core::RegisterStartupHooks(rt());
        rt().RunStartupHooks(engine::StartupPhase::BeforeFirstSceneLoad);
        rt().CreateScene("boot");
        rt().RunStartupHooks(engine::StartupPhase::AfterFirstSceneLoad);
    }
    SubSystemsInitializer::Updater* FindUpdater() {
        engine::SceneObject* o = rt().FindObject("subsystems_updater");
        // Null when the object is missing or lacks the component. Tests look the updater up again
        // after a change instead of trusting an older pointer.
        return o ? o->GetComponent<SubSystemsInitializer::Updater>() : nullptr;
    }

    // Declared first: the sub-systems still write to it while the harness tears the runtime down.
    std::vector<std::string> journal;
    engine::Harness harness;
};

TEST_F(SubSystemsTest, StartsInListOrderThenHandsOverTheUpdaterAndRelaysFrames) {
    CountingSubSystem* a = MakeSubSystem("a");
    CountingSubSystem* b = MakeSubSystem("b");
    LoadSettings({a, b});
    StartUp();
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a", "init:b", "setup:a", "setup:b"}));

    SubSystemsInitializer::Updater* updater = FindUpdater();
    ASSERT_NE(updater, nullptr);
    // The updater lives in the persistent scene, not in "boot", which is why unloading the first
    // scene leaves it alone.
    EXPECT_TRUE(updater->sceneObject()->scene()->isPersistent());
    // The listener was registered during start-up, but it has to wait for a frame.
    EXPECT_EQ(a->starts, 0);

    harness.Step(3);
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(b->starts, 1);
    // Three frames give one start and three updates, so the first frame delivers both.
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(b->updates, 3);
}

TEST_F(SubSystemsTest, QuitDestroysEachSubSystemOnceInListOrder) {
    LoadSettings({MakeSubSystem("a"), MakeSubSystem("b"), MakeSubSystem("c")});
    StartUp();
    harness.Step(2);
    // Drops the init and setup entries, leaving only what Shutdown adds.
    journal.clear();
    rt().Shutdown();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy:a", "destroy:b", "destroy:c"}));
    // A frame after Shutdown must not bring a second round of destroy calls.
    harness.Step(1);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(SubSystemsTest, UpdaterServesASnapshotOfTheSettings) {
    SubSystemsProjectSettings* settings = LoadSettings({MakeSubSystem("a")});
    StartUp();
    // Changes the asset once the updater exists. "late" was not initialised, so it must not be
    // destroyed either, and a live view of the settings would add "destroy:late".
    settings->_subSystems.push_back(MakeSubSystem("late"));
    journal.clear();
    rt().Shutdown();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy:a"}));
}

TEST_F(SubSystemsTest, EmptyListStartsNothingButStillMakesTheUpdater) {
    // An empty list is valid input, unlike a missing settings asset, which throws.
    LoadSettings({});
    StartUp();
    SubSystemsInitializer::Updater* updater = FindUpdater();
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->_subSystems.empty());
    harness.Step(2);
    rt().Shutdown();
    EXPECT_TRUE(journal.empty());
}

TEST_F(SubSystemsTest, StartListenerAddedAfterTheFirstFrameNeverRuns) {
    LoadSettings({});
    StartUp();
    // Uses up the frame in which the start is relayed. The two listeners added below then differ:
    // the start one stays at 0, the update one counts both later frames.
    harness.Step(1);
    int late = 0, updates = 0;
    SubSystemsInitializer::Updater* updater = FindUpdater();
    updater->AddStartListener([&] { ++late; });
    // A lambda cannot be named again for removal, so the token is what identifies this listener.
    const engine::ListenerToken token = updater->AddUpdateListener([&] { ++updates; });
    harness.Step(2);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(updater->RemoveUpdateListener(token));
    harness.Step(1);
    EXPECT_EQ(updates, 2);
}

TEST_F(SubSystemsTest, UpdaterSurvivesTheLoadOfAnotherScene) {
    LoadSettings({MakeSubSystem("a")});
    StartUp();
    engine::Scene* first = rt().activeScene();
    engine::Scene* second = rt().CreateScene("level");
    // The new scene becomes active before the old one is unloaded, so the runtime keeps an active
    // scene throughout.
    rt().SetActiveScene(second);
    auto op = rt().UnloadSceneAsync(first);
    ASSERT_TRUE(op);
    // Unloading is spread over frames, so the test steps until it reports done and gives up after
    // 10.
    ASSERT_TRUE(harness.StepUntil([&] { return op->isDone(); }, 10));
    ASSERT_NE(FindUpdater(), nullptr);
    EXPECT_EQ(journal.back(), "setup:a");  // no destroy yet
}

// A missing entry, whether never set or since destroyed, stops start-up at that index.
TEST_F(SubSystemsTest, NullEntryStopsStartUpNamingItsIndex) {
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed asset" : "unset entry");
        // Both rounds share one harness and one journal, so the first round's "init:a" has to go
        // before the second.
        journal.clear();
        engine::Ref<SubSystem> missing;
        if (destroyed) {
            auto* gone = new CountingSubSystem(&journal, "gone");
            // Assigned while the object is alive and then left behind by Destroy, so this Ref did
            // refer to something once. Start-up must treat it like one that was left unset.
            missing = gone;
            engine::Object::Destroy(gone);
        }
        LoadSettings({MakeSubSystem("a"), missing, MakeSubSystem("c")});
        try {
            // Called directly instead of through StartUp, so the error comes straight from the
            // walk over the list.
            SubSystemsInitializer::InitializeSubsystems();
            FAIL() << "expected an error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "SubSystem at index 1 is null! Check your project settings.");
        }
        // "c" stands behind the gap at index 2 and gets no Init. "a" is not destroyed again after
        // the failure.
        EXPECT_EQ(journal, (std::vector<std::string>{"init:a"}));
    }
}

TEST_F(SubSystemsTest, ErrorFromInitStopsTheWalk) {
    auto* failing = static_cast<SubSystem*>(
        rt().assets().Add("subsystems/failing.json", std::make_unique<FailingSubSystem>()));
    LoadSettings({MakeSubSystem("a"), failing, MakeSubSystem("c")});
    EXPECT_THROW(SubSystemsInitializer::InitializeSubsystems(), std::runtime_error);
    // The walk ends at index 1: "c" is not initialised, and "a" keeps its Init without a matching
    // destroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a"}));
}

TEST_F(SubSystemsTest, MissingSettingsAssetIsAnErrorNotASilentStart) {
    EXPECT_THROW(SubSystemsInitializer::InitializeSubsystems(), std::runtime_error);
    rt().CreateScene("boot");
    // Both entry points need the settings on their own account. The scene is created first so that
    // the missing asset is what is left to fail on.
    EXPECT_THROW(SubSystemsInitializer::SpawnInstance(), std::runtime_error);
}

// A settings type that checks, while preparing, that it is already reachable.
class ProbeSettings : public ProjectSettingsAsset<ProbeSettings> {
  public:
    // Each settings type carries its own attribute. The flag given here ends up in HideInEditor,
    // which is read back below.
    static inline const ProjectSettingsAttribute kProjectSettings{"Probe", true};
    int loads = 0;
    bool reachableWhileLoading = false;

  protected:
    void OnLoad() override {
        ++loads;
        // Records the answer at the moment of preparation. If the instance were assigned after
        // OnLoad, Get() would not return this yet and the flag would stay false.
        reachableWhileLoading = Get() == this;
    }
};

TEST(ProjectSettingsAssetTest, LoadingAssignsTheInstanceThenPreparesIt) {
    engine::Harness harness;
    EXPECT_EQ(ProbeSettings::Get(), nullptr);
    auto* settings = static_cast<ProbeSettings*>(
        harness.runtime().assets().Add("settings/Probe.json", std::make_unique<ProbeSettings>()));
    // Being in the database is not enough: the instance is assigned by OnLoaded.
    EXPECT_EQ(ProbeSettings::Get(), nullptr);
    settings->OnLoaded();
    EXPECT_EQ(ProbeSettings::Get(), settings);
    EXPECT_EQ(settings->loads, 1);
    EXPECT_TRUE(settings->reachableWhileLoading);
    // Registration is silent while LOG is off.
    EXPECT_FALSE(ProjectSettingsAsset<>::LOG);
    EXPECT_FALSE(harness.HasLog("Assigning instance"));
    EXPECT_TRUE(ProbeSettings::kProjectSettings.HideInEditor);
    EXPECT_EQ(SubSystemsProjectSettings::kProjectSettings.name, "SubSystems");
    EXPECT_FALSE(SubSystemsProjectSettings::kProjectSettings.HideInEditor);
}

TEST(ProjectSettingsAssetTest, InstanceReadsAsNullOnceTheAssetIsGone) {
    {
        engine::Harness harness;
        auto* settings = harness.runtime().assets().Add("settings/Probe.json",
                                                        std::make_unique<ProbeSettings>());
        settings->OnLoaded();
        ASSERT_NE(ProbeSettings::Get(), nullptr);
    }
    // The inner scope destroyed the harness and the asset with it. The shared instance must read
    // as null here, otherwise settings from one test would leak into the next.
    EXPECT_EQ(ProbeSettings::Get(), nullptr);
}

TEST(CoreModuleTest, RegistersTheModuleTypesUnderTheirContentNames) {
    engine::TypeRegistry& reg = engine::TypeRegistry::Instance();
    core::RegisterTypes(reg);
    // Looked up by type name and assembly together. The look-ups further down give the type name
    // alone.
    const engine::TypeInfo* settings =
        reg.Find("brindle.Core.Runtime.SubSystemsProjectSettings", "brindle.Core.Runtime");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isDataAsset());
    EXPECT_TRUE(settings->IsA<ProjectSettingsAsset<>>());
    ASSERT_NE(settings->FindField("_subSystems"), nullptr);
    // The page name comes from the registered attribute and has to agree with the name in
    // kProjectSettings.
    const engine::Attribute* page = settings->attribute("ProjectSettings");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetString("name"), "SubSystems");

    const engine::TypeInfo* subSystem = reg.Find("brindle.Core.Runtime.SubSystem");
    ASSERT_NE(subSystem, nullptr);
    // Content can refer to this type but not create it, so entries need a concrete subclass.
    EXPECT_TRUE(subSystem->isAbstract());
    const engine::TypeInfo* updater =
        reg.Find("brindle.Core.Runtime.SubSystemsInitializer+Updater");
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->isComponent());
    EXPECT_NE(reg.Find("brindle.Core.Runtime.DelayedCall+Engine"), nullptr);
}

}  // namespace
