// The save system with real files: summaries, file layout, sub-folders, the autosaver, and what it
// does with damaged files, bad and repeated IDs and failing saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "mvvm/data_model_event.h"
#include "save_test_support.h"

namespace brindle::saving::testing {
namespace {

namespace fs = std::filesystem;

class SaveSystemTest : public SaveTest {
  protected:
    // A system with a data model save "models" (one int member "coins", default 3) and a static
    // container.
    void SetUp() override {
        SaveTest::SetUp();
        system = MakeSystem();
        save = MakeSave<DataModelSave>("models");
        model = MakeModel("wallet");
        coins = MakeMember<mvvm::IntProperty>(model, "coins");
        coins->_defaultValue = 3;
        save->_models = {model};
        system->_saves = {save};
    }
    std::string Infos() const {
        std::string out;
        for (const auto& l : harness.logs())
            if (l.type == engine::LogType::Info) out += l.text + "|";
        return out;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : harness.logs())
            if (l.type == engine::LogType::Error) out.push_back(l.text);
        return out;
    }

    SaveSystem* system = nullptr;
    DataModelSave* save = nullptr;
    mvvm::DataModel* model = nullptr;
    mvvm::IntProperty* coins = nullptr;
};

TEST_F(SaveSystemTest, FirstRunLoadsDefaultsAndOneSaveWritesOneFilePerTopLevelSave) {
    auto* second = MakeSave<StaticContainer>("ignored-id");  // a container keeps its fixed ID
    (void)second;
    system->_logEvents = true;
    coins->SetValue(50);
    system->Init();
    EXPECT_EQ(Infos(),
              "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\nmodels "
              "WITH DEFAULT VALUE\n|");
    EXPECT_EQ(coins->Value(), 3);
    EXPECT_TRUE(Files().empty());

    harness.ClearLogs();
    coins->SetValue(8);
    SaveSystem::Container()->SetInt("best", 4);
    system->SaveAll();
    EXPECT_EQ(Infos(), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nmodels\n|");
    EXPECT_EQ(Files(), (std::vector<std::string>{"STATIC_CONTAINER.save", "models.save"}));

    harness.ClearLogs();
    coins->SetValue(0);
    SaveSystem::Container()->DeleteValue("best");
    system->LoadAll();
    EXPECT_EQ(Infos(), "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER\nmodels\n|");
    EXPECT_EQ(coins->Value(), 8);
    EXPECT_EQ(SaveSystem::Container()->GetInt("best"), 4);

    harness.ClearLogs();
    system->Save(save);
    system->Load(save);
    EXPECT_EQ(Infos(), "SaveSystem: models Saved\n|SaveSystem: models Loaded|");
}

TEST_F(SaveSystemTest, EmptyContainerStillWritesAnEmptyEntryArray) {
    system->_saves.clear();
    system->Init();
    system->SaveAll();
    ASSERT_EQ(Files(), std::vector<std::string>{"STATIC_CONTAINER.save"});
    const auto file = std::any_cast<AdaptableSave::Entries>(system->LoadFile("STATIC_CONTAINER"));
    EXPECT_TRUE(file.empty());
}

TEST_F(SaveSystemTest, DisabledSystemNeitherNotifiesNorTouchesTheDisk) {
    system->_enabled = false;
    int before = 0;
    auto token = SaveSystem::onBeforeSave().Add([&] { ++before; });
    system->Init();
    system->SaveAll();
    SaveSystem::onBeforeSave().Remove(token);
    EXPECT_EQ(before, 0);
    EXPECT_FALSE(fs::exists(harness.dataDir() + "/saves"));
    EXPECT_FALSE(system->LoadFile("models").has_value());
}

TEST_F(SaveSystemTest, DamagedFilesAreMovedAsideAndTheOtherSavesLoadOn) {
    system->Init();
    coins->SetValue(21);
    SaveSystem::Container()->SetString("name", "kept");
    system->SaveAll();
    const std::string good = ReadBytes(SaveDir() + "models.save");

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"not a stream at all", "{\"json\": true}"},
        {"empty", ""},
        {"a valid stream of another shape", std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff"
                                                        "\x01\x00\x00\x00\x00\x00\x00\x00"
                                                        "\x06\x01\x00\x00\x00\x01x\x0b",
                                                        25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : Files())
            if (f.ends_with(".corrupt")) fs::remove(SaveDir() + f);
        WriteBytes(SaveDir() + "models.save", c.bytes);
        coins->SetValue(99);
        SaveSystem::Container()->DeleteValue("name");
        harness.ClearLogs();
        system->LoadAll();

        EXPECT_EQ(coins->Value(), 3);  // the damaged save's defaults
        EXPECT_EQ(SaveSystem::Container()->GetString("name"), "kept");  // the others load on
        EXPECT_TRUE(Infos().find("models WITH DEFAULT VALUE") != std::string::npos);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(SaveDir() + "models.save"), std::string::npos) << errors[0];
        // No byte is lost: the file is aside, under its old name plus a time stamp.
        std::vector<std::string> aside;
        for (const auto& f : Files())
            if (f.starts_with("models.save.") && f.ends_with(".corrupt")) aside.push_back(f);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(SaveDir() + aside[0]), c.bytes);
        EXPECT_FALSE(fs::exists(SaveDir() + "models.save"));
    }
}

TEST_F(SaveSystemTest, DamagedFileAtStartUpStillStartsTheAutosaverAndHooksTriggers) {
    WriteBytes(SaveDir() + "models.save", "garbage");
    auto* trigger = Add("models/events.json", std::make_unique<mvvm::VoidEvent>());
    system->_saveTriggers.emplace_back(trigger);
    system->Init();
    ASSERT_NE(system->autoSaver(), nullptr);
    EXPECT_EQ(rt().FindObject("autosaver"), system->autoSaver()->sceneObject());
    coins->SetValue(5);
    trigger->Invoke();
    const auto file = std::any_cast<AdaptableSave::Entries>(system->LoadFile("models"));
    ASSERT_EQ(file.size(), 1u);
    system->Destory();
    coins->SetValue(6);
    trigger->Invoke();
    system->LoadAll();
    EXPECT_EQ(coins->Value(), 5);  // unhooked: the second invoke saved nothing
}

TEST_F(SaveSystemTest, IdsThatAreNotPortableFileNamesAreRefused) {
    const char* bad[] = {"../outside", "a/b", "a\\b", "..", "", "sp ace", "colon:", "\xc3\xa9"};
    std::vector<DataModelSave*> saves;
    for (const char* id : bad) saves.push_back(MakeSave<DataModelSave>(id));
    system->_saves.assign(saves.begin(), saves.end());
    system->Init();
    EXPECT_EQ(Errors().size(), std::size(bad));
    EXPECT_EQ(system->GetTopLevelSaves().size(), 1u);  // the container only
    system->SaveAll();
    EXPECT_EQ(Files(), std::vector<std::string>{"STATIC_CONTAINER.save"});
    EXPECT_FALSE(fs::exists(harness.dataDir() + "/saves/outside.save"));
    EXPECT_THROW(system->SaveFile(AdaptableSave::Entries{}, "../x"), std::invalid_argument);
    EXPECT_FALSE(system->SaveExists("../save/STATIC_CONTAINER"));
}

TEST_F(SaveSystemTest, SecondSaveWithAnIdIsNotRegisteredAndNeverWritesItsFile) {
    auto* twin = MakeSave<DataModelSave>("models");
    mvvm::DataModel* other = MakeModel("other");
    MakeMember<mvvm::IntProperty>(other, "x");
    twin->_models = {other};
    system->_saves = {save, twin};
    system->Init();
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The saveID models of "), std::string::npos);
    EXPECT_NE(errors[0].find("are already exists, it must be unique!"), std::string::npos);
    ASSERT_EQ(system->GetTopLevelSaves().size(), 2u);
    coins->SetValue(7);
    system->SaveAll();
    const auto file = std::any_cast<AdaptableSave::Entries>(system->LoadFile("models"));
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].key, "wallet");
}

TEST_F(SaveSystemTest, AFailingSaveKeepsItsOldFileAndTheOthersAreStillWritten) {
    system->_saves = {save, MakeSave<DataModelSave>("after")};
    system->Init();
    coins->SetValue(11);
    system->SaveAll();
    const std::string before = ReadBytes(SaveDir() + "models.save");

    // The same model twice: an argument error before that save's file is opened.
    save->_models = {model, model};
    coins->SetValue(12);
    SaveSystem::Container()->SetInt("after", 1);
    harness.ClearLogs();
    system->SaveAll();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("cannot save models"), std::string::npos);
    EXPECT_EQ(ReadBytes(SaveDir() + "models.save"), before);
    EXPECT_EQ(Infos(), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nafter\n|");
    EXPECT_FALSE(fs::exists(SaveDir() + "models.save.tmp"));
}

TEST_F(SaveSystemTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    system->Init();
    coins->SetValue(11);
    system->SaveAll();
    const std::string before = ReadBytes(SaveDir() + "models.save");
    // A crash between writing the temporary file and the rename: the temporary file is left
    // behind half written, the save file is the old one and still loads.
    WriteBytes(SaveDir() + "models.save.tmp", before.substr(0, 10));
    coins->SetValue(0);
    system->LoadAll();
    EXPECT_EQ(coins->Value(), 11);
    EXPECT_EQ(Errors().size(), 0u);
    // The next save replaces both.
    coins->SetValue(13);
    system->SaveAll();
    EXPECT_FALSE(fs::exists(SaveDir() + "models.save.tmp"));
    coins->SetValue(0);
    system->LoadAll();
    EXPECT_EQ(coins->Value(), 13);
}

TEST_F(SaveSystemTest, SubFolders) {
    system->_subFolders = {SaveSystem::SubFolder("save"), SaveSystem::SubFolder("slot2/")};
    system->Init();
    const std::string root = harness.dataDir() + "/saves/";
    EXPECT_EQ(system->RootSavePath(), root);
    EXPECT_EQ(system->GetSubFolderPath(1), root + "slot2/");
    EXPECT_EQ(system->_directorySettings.GetFilePath("save", "x"), root + "save/x.save");

    system->ChangeSubFolder(-5);
    EXPECT_EQ(system->CurrentSubFolderId(), 0);
    system->ChangeSubFolder(7);
    EXPECT_EQ(system->CurrentSubFolderId(), 1);

    EXPECT_FALSE(system->CopySubFolder(1));  // never written
    EXPECT_EQ(system->_subFolders.size(), 3u);

    coins->SetValue(9);
    system->SaveAll();  // into slot2
    EXPECT_TRUE(system->CopySubFolder(1));
    system->ChangeSubFolder(3);
    EXPECT_EQ(coins->Value(), 9);  // read from the copy
    EXPECT_EQ(Files(system->CurrentSavePath()),
              (std::vector<std::string>{"STATIC_CONTAINER.save", "models.save"}));

    harness.ClearLogs();
    system->DeleteCurrentSave();
    EXPECT_NE(Infos().find("SaveSystem: Next save files was deleted:\n"), std::string::npos);
    EXPECT_NE(Infos().find(system->CurrentSavePath() + "models.save\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(system->CurrentSavePath()));
    system->DeleteSavesAt(root + "never");  // nothing there: nothing happens

    system->DeleteSubFolder(1);
    EXPECT_EQ(system->_subFolders.size(), 3u);
    system->DeleteAllSaves();
    EXPECT_FALSE(fs::exists(root));
}

TEST(AutoSaverTest, SavesOnItsIntervalAndOnApplicationEvents) {
    RegisterTypes(engine::TypeRegistry::Instance());
    engine::RuntimeConfig config;
    // The engine caps a frame's step at a third of a second, so the step is a quarter second.
    config.fixedFrameStep = 0.25f;
    engine::Harness harness({}, config);
    auto* system = static_cast<SaveSystem*>(
        harness.runtime().assets().Add("saves/system.json", std::make_unique<SaveSystem>()));
    system->_autosavingSettings.onApplicationLooseFocus = true;
    system->_autosavingSettings.onApplicationPause = true;
    system->Init();
    AutoSaver* saver = system->autoSaver();
    int saves = 0;
    auto token = SaveSystem::onBeforeSave().Add([&] { ++saves; });

    // 120 s at 0.25 s a frame: the 480th frame reaches exactly 120 (equality counts) and saves.
    harness.Step(479);
    EXPECT_EQ(saves, 0);
    harness.Step(1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saver->timePassed(), 0);
    harness.Step(480);
    EXPECT_EQ(saves, 2);

    // Not allowed: the timer still restarts.
    saver->saveAllowed = false;
    harness.Step(480);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(saver->timePassed(), 0);
    saver->saveAllowed = true;

    harness.runtime().SetFocus(false);
    harness.runtime().SetFocus(true);
    harness.runtime().SetPaused(true);
    harness.runtime().SetPaused(false);
    EXPECT_EQ(saves, 4);
    harness.runtime().Shutdown();
    EXPECT_EQ(saves, 5);
    SaveSystem::onBeforeSave().Remove(token);
}

}  // namespace
}  // namespace brindle::saving::testing
