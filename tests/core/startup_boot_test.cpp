// Start-up as the game runs it: settings and sub-systems read from content files, the hooks of the
// three phases run by Boot around the first scene of the build list.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/core_module.h"
#include "core/sub_system.h"
#include "core/sub_systems_initializer.h"
#include "core/sub_systems_project_settings.h"
#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

using namespace brindle;

namespace {

// Instances of JournalSubSystem are created from content by type name, so no test can pass them
// its journal. They find it here instead.
std::vector<std::string>* g_journal = nullptr;

// A content-authored sub-system that notes its calls in the test's journal.
class JournalSubSystem : public SubSystem {
  public:
    void Init() override { Note("init"); }
    void SetupRefrences(SubSystemsInitializer::IUpdater* updater) override {
        Note("setup");
        // Only registers the note. "start" appears in the journal when the updater relays its
        // start, not during setup.
        updater->AddStartListener([this] { Note("start"); });
    }
    void Destory() override { Note("destroy"); }

    // Public because the registration in SetUp binds it by member pointer, which is how the
    // settings file gives each instance its tag.
    std::string _tag;

  private:
    void Note(const std::string& what) {
        if (g_journal) g_journal->push_back(what + ":" + _tag);
    }
};

class StartupBootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_journal = &journal;
        // The registry is a singleton shared by the whole process, while SetUp runs for each test,
        // so the same types are registered repeatedly.
        engine::TypeRegistry& reg = engine::TypeRegistry::Instance();
        core::RegisterTypes(reg);
        reg.Register<JournalSubSystem, SubSystem>("tests.JournalSubSystem", "tests")
            .Field("_tag", &JournalSubSystem::_tag);
        harness.WriteBuildList({"scenes/boot.json"});
        harness.WriteFile("scenes/boot.json", R"({"objects": []})");
        // Must come before Boot, which runs the registered hooks around loading the scene written
        // above.
        core::RegisterStartupHooks(harness.runtime());
    }
    void TearDown() override { g_journal = nullptr; }

    // The list is raw JSON spliced into _subSystems. Its "#a" and "#b" entries point at the
    // sub-assets of the same file, which are written whatever the list holds.
    void WriteSettings(const std::string& list) {
        harness.WriteFile("settings/SubSystems.json", R"({
            "type": "brindle.Core.Runtime.SubSystemsProjectSettings",
            "fields": {"_subSystems": )" + list + R"(},
            "subAssets": [
                {"id": "a", "type": "tests.JournalSubSystem", "fields": {"_tag": "a"}},
                {"id": "b", "type": "tests.JournalSubSystem", "fields": {"_tag": "b"}}
            ]})");
    }

    std::vector<std::string> journal;
    engine::Harness harness;
};

TEST_F(StartupBootTest, SubSystemsFromTheSettingsFileRunFromBootToQuit) {
    WriteSettings(R"([{"asset": "#a"}, {"asset": "#b"}])");
    ASSERT_TRUE(harness.Boot());
    ASSERT_NE(SubSystemsProjectSettings::Get(), nullptr);
    // Both Init calls precede the first setup. No "start" entry is there yet, because no frame has
    // been stepped.
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a", "init:b", "setup:a", "setup:b"}));
    ASSERT_NE(harness.runtime().FindObject("subsystems_updater"), nullptr);

    harness.Step(3);
    // Shut down inside the test, while g_journal is still set. Left to the harness destructor, the
    // destroy calls would come after TearDown and go unrecorded.
    harness.runtime().Shutdown();
    // Three frames were stepped, yet each start is noted once.
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a", "init:b", "setup:a", "setup:b",
                                                 "start:a", "start:b", "destroy:a", "destroy:b"}));
    EXPECT_EQ(harness.CountLogs(engine::LogType::Error), 0);
}

TEST_F(StartupBootTest, NullEntryInTheSettingsFileStopsBoot) {
    WriteSettings(R"([{"asset": "#a"}, null, {"asset": "#b"}])");
    try {
        harness.Boot();
        // Reached only when Boot returns normally. An exception of an unrelated type is not caught
        // below and fails the test as well.
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SubSystem at index 1 is null! Check your project settings.");
    }
    // Indices count from zero, so the null is entry 1. Entry 0 has had Init but no setup, entry 2
    // was not reached, and no updater was made.
    EXPECT_EQ(journal, (std::vector<std::string>{"init:a"}));
    EXPECT_EQ(harness.runtime().FindObject("subsystems_updater"), nullptr);
}

}  // namespace
