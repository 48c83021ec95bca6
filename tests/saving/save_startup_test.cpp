// The save system as the game starts it: settings, the save system asset and the models read from
// content files, Boot, a quit that autosaves, and a second runtime that reads the files back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/core_module.h"
#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/type_registry.h"
#include "mvvm/collection_property.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "saving/save_system.h"
#include "saving/saving_module.h"
#include "saving/static_container.h"

namespace brindle::saving::testing {
namespace {

namespace fs = std::filesystem;

// Game writes these three JSON texts out as content files and boots a runtime on them, so each
// link between them is a path inside the text. The settings name saves/save_system.json, that
// asset names its own sub-asset #models, and #models names models/progress.json. The test changes
// members in a first run, quits, carries the save files over and reads the members back in a
// second run. A path or id renamed here has to be renamed in the Game constructor and the Member
// calls too.
constexpr const char* kSettings = R"({
  "type": "brindle.Core.Runtime.SubSystemsProjectSettings",
  "fields": {"_subSystems": [{"asset": "saves/save_system.json"}]}
})";

// A reference that starts with # points at a sub-asset of the same file, while
// models/progress.json#saved reaches into another one. The interval of 120 has to stay longer than
// the 30 frames the test steps, because it expects no file before the quit.
constexpr const char* kSaveSystem = R"({
  "type": "brindle.Saving.Runtime.SaveSystem",
  "fields": {
    "_autosavingSettings": {"autosaveInterval": {"Enabled": true, "Value": 120},
                            "onApplicationQuit": true},
    "_saveTriggers": [{"_event": {"asset": "models/progress.json#saved"}}],
    "_saves": [{"asset": "#models"}]
  },
  "subAssets": [
    {"id": "models", "type": "brindle.Saving.Runtime.DataModelSave",
     "fields": {"_saveID": {"idType": "SaveID", "_saveID": "game_models"},
                "_models": [{"asset": "models/progress.json"}]}}
  ]
})";

// The defaults of level and name differ from the values the test sets, so a run that fell back to
// defaults could not pass. Sound has _saveState false and a default of true: the first run sets it
// to false and the second sees true again.
constexpr const char* kModel = R"({
  "type": "brindle.MVVM.Runtime.DataModel",
  "fields": {"_guid": {"_guid": "5d0c1e7a-0000-4000-8000-00000000cafe"},
             "_members": [{"asset": "#level"}, {"asset": "#money"}, {"asset": "#name"},
                          {"asset": "#bought"}, {"asset": "#sound"}, {"asset": "#saved"}]},
  "subAssets": [
    {"id": "level", "type": "brindle.MVVM.Runtime.IntProperty",
     "fields": {"_guid": {"_guid": "level"}, "_saveState": true, "_defaultValue": 1}},
    {"id": "money", "type": "brindle.MVVM.Runtime.LongProperty",
     "fields": {"_guid": {"_guid": "money"}, "_saveState": true}},
    {"id": "name", "type": "brindle.MVVM.Runtime.StringProperty",
     "fields": {"_guid": {"_guid": "name"}, "_saveState": true, "_defaultValue": "rider"}},
    {"id": "bought", "type": "brindle.MVVM.Runtime.IntCollectionProperty",
     "fields": {"_guid": {"_guid": "bought"}, "_saveState": true}},
    {"id": "sound", "type": "brindle.MVVM.Runtime.BoolProperty",
     "fields": {"_guid": {"_guid": "sound"}, "_saveState": false, "_value": true,
                "_defaultValue": true}},
    {"id": "saved", "type": "brindle.MVVM.Runtime.VoidEvent", "fields": {"_guid": {"_guid": "saved"}}}
  ]
})";

struct Game {
    engine::Harness harness;
    mvvm::DataModel* model = nullptr;

    // Types are registered first because the content files name them as text. The start-up hooks
    // have to be in place before Boot is called.
    Game() {
        RegisterTypes(engine::TypeRegistry::Instance());
        harness.WriteBuildList({"scenes/boot.json"});
        harness.WriteFile("scenes/boot.json", R"({"objects": []})");
        harness.WriteFile("settings/SubSystems.json", kSettings);
        harness.WriteFile("saves/save_system.json", kSaveSystem);
        harness.WriteFile("models/progress.json", kModel);
        core::RegisterStartupHooks(harness.runtime());
    }
    // Returns false when the runtime does not boot or the model does not load, and model is null
    // in both cases. The test asserts on the result before it touches a member.
    bool Boot() {
        // Settings assets are read before the first start-up hook.
        harness.runtime().assets().Load("settings/SubSystems.json");
        if (!harness.Boot()) return false;
        model = harness.runtime().assets().Load<mvvm::DataModel>("models/progress.json");
        return model != nullptr;
    }
    // The member is looked up by path on each call, and a value set through one call is seen by
    // the next, so no pointer has to be kept. M has to match the type kModel gives that id, such
    // as IntProperty for level.
    template <class M>
    M* Member(const char* id) {
        return harness.runtime().assets().Load<M>(std::string("models/progress.json#") + id);
    }
    std::string SaveDir() const { return harness.dataDir() + "/saves/save"; }
};

TEST(SaveStartupTest, QuitSavesRealFilesThatTheNextRunLoads) {
    // The process id keeps two test processes running at the same time out of each other's folder.
    const fs::path kept =
        fs::temp_directory_path() / ("gravelrun_saves_" + std::to_string(::getpid()));
    {
        // The first game lives only in this block, so its runtime is gone before the second starts
        // and the static container is not used by two live runs.
        Game first;
        ASSERT_TRUE(first.Boot());
        // A save without a file is listed with the default value suffix, so this text also proves
        // that the data folder started empty.
        EXPECT_TRUE(first.harness.HasLog(
            "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\ngame_models "
            "WITH DEFAULT VALUE\n"));
        ASSERT_NE(first.harness.runtime().FindObject("autosaver"), nullptr);
        first.Member<mvvm::IntProperty>("level")->SetValue(6);
        // 1 << 33 does not fit in 32 bits, so a long cut down to an int on the way would come back
        // as 0.
        first.Member<mvvm::LongProperty>("money")->SetValue(int64_t{1} << 33);
        first.Member<mvvm::StringProperty>("name")->SetValue("ace");
        first.Member<mvvm::IntCollectionProperty>("bought")->SetValue({2, 0, 5});
        first.Member<mvvm::BoolProperty>("sound")->SetValue(false);
        SaveSystem::Container()->SetFloat("volume", 0.75f);
        first.harness.Step(30);
        EXPECT_FALSE(fs::exists(first.SaveDir()));
        first.harness.runtime().Shutdown();  // the quit autosave
        ASSERT_TRUE(fs::exists(first.SaveDir() + "/game_models.save"));
        ASSERT_TRUE(fs::exists(first.SaveDir() + "/STATIC_CONTAINER.save"));
        // Clears what an earlier process with the same id may have left. The copy is taken while
        // the first game, and with it the harness that owns the data folder, still exists.
        fs::remove_all(kept);
        fs::copy(first.harness.dataDir() + "/saves", kept, fs::copy_options::recursive);
    }
    Game second;
    // The files have to be in place before Boot, because the saves are loaded during start-up.
    fs::copy(kept, second.harness.dataDir() + "/saves", fs::copy_options::recursive);
    fs::remove_all(kept);
    ASSERT_TRUE(second.Boot());
    EXPECT_TRUE(second.harness.HasLog(
        "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER\ngame_models\n"));
    EXPECT_EQ(second.Member<mvvm::IntProperty>("level")->Value(), 6);
    EXPECT_EQ(second.Member<mvvm::LongProperty>("money")->Value(), int64_t{1} << 33);
    EXPECT_EQ(second.Member<mvvm::StringProperty>("name")->Value(), "ace");
    EXPECT_EQ(second.Member<mvvm::IntCollectionProperty>("bought")->Value(),
              (std::vector<int32_t>{2, 0, 5}));
    EXPECT_TRUE(second.Member<mvvm::BoolProperty>("sound")->Value());  // not a saved member
    EXPECT_EQ(SaveSystem::Container()->GetFloat("volume"), 0.75f);

    // A trigger event saves at once.
    second.Member<mvvm::IntProperty>("level")->SetValue(7);
    // The event writes level 7 to disk. Level is then set to 0 in memory, so the 7 seen after
    // LoadAll can only come from that file.
    second.Member<mvvm::VoidEvent>("saved")->Invoke();
    second.harness.ClearLogs();
    second.Member<mvvm::IntProperty>("level")->SetValue(0);
    auto* system = second.harness.runtime().assets().Load<SaveSystem>("saves/save_system.json");
    system->LoadAll();
    EXPECT_EQ(second.Member<mvvm::IntProperty>("level")->Value(), 7);
}

}  // namespace
}  // namespace brindle::saving::testing
