// The save system with real files: summaries, file layout, sub-folders, the autosaver, and what it
// does with damaged files, bad and repeated IDs and failing saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "mvvm/data_model_event.h"
#include "save_test_support.h"

namespace brindle::saving::testing {
namespace {

namespace fs = std::filesystem;

// Each test works on one small system and on real files below the harness data folder. The usual
// path is to set values, call SaveAll, change the values in memory or the bytes on disk, call
// LoadAll and compare, so that what is read back can only come from a file or from a default. Log
// texts are checked as well, since they are how the system reports defaults, damage and refusals.
// SetUp leaves Init to the tests, because many of them change the configuration before it runs.
class SaveSystemTest : public SaveTest {
  protected:
    // A system with a data model save "models" (one int member "coins", default 3) and a static
    // container.
    void SetUp() override {
        // The base set-up has to come first, as the helpers below build on what it prepares.
        SaveTest::SetUp();
        system = MakeSystem();
        save = MakeSave<DataModelSave>("models");
        model = MakeModel("wallet");
        coins = MakeMember<mvvm::IntProperty>(model, "coins");
        coins->_defaultValue = 3;
        save->_models = {model};
        system->_saves = {save};
    }
    // Each message is closed with a bar, so comparing the whole string also checks how many
    // messages there were and where one ends.
    std::string Infos() const {
        std::string out;
        for (const auto& l : harness.logs())
            if (l.type == engine::LogType::Info) out += l.text + "|";
        return out;
    }
    // Messages stay separate here, so a test can demand an exact number of errors before it looks
    // into one.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : harness.logs())
            if (l.type == engine::LogType::Error) out.push_back(l.text);
        return out;
    }

    // Plain pointers to objects made by the helpers; nothing in this fixture deletes them.
    SaveSystem* system = nullptr;
    DataModelSave* save = nullptr;
    mvvm::DataModel* model = nullptr;
    mvvm::IntProperty* coins = nullptr;
};

TEST_F(SaveSystemTest, FirstRunLoadsDefaultsAndOneSaveWritesOneFilePerTopLevelSave) {
    auto* second = MakeSave<StaticContainer>("ignored-id");  // a container keeps its fixed ID
    (void)second;
    system->_logEvents = true;
    // The 50 is set before Init so that the 3 seen afterwards proves that loading without a file
    // puts the default back, rather than leaving the member alone.
    coins->SetValue(50);
    system->Init();
    EXPECT_EQ(Infos(),
              "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\nmodels "
              "WITH DEFAULT VALUE\n|");
    EXPECT_EQ(coins->Value(), 3);
    // Loading defaults must not create files; only a save does.
    EXPECT_TRUE(Files().empty());

    harness.ClearLogs();
    coins->SetValue(8);
    SaveSystem::Container()->SetInt("best", 4);
    system->SaveAll();
    EXPECT_EQ(Infos(), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nmodels\n|");
    EXPECT_EQ(Files(), (std::vector<std::string>{"STATIC_CONTAINER.save", "models.save"}));

    harness.ClearLogs();
    // Memory is changed away from the saved state first. Without that, the 8 and the 4 would still
    // be there even if LoadAll did nothing.
    coins->SetValue(0);
    SaveSystem::Container()->DeleteValue("best");
    system->LoadAll();
    EXPECT_EQ(Infos(), "SaveSystem: Next Saves is loaded: \nSTATIC_CONTAINER\nmodels\n|");
    EXPECT_EQ(coins->Value(), 8);
    EXPECT_EQ(SaveSystem::Container()->GetInt("best"), 4);

    harness.ClearLogs();
    // Saving or loading a single save logs its own line and no summary. The saved message ends
    // with a line break and the loaded one does not, and the comparison is exact about it.
    system->Save(save);
    system->Load(save);
    EXPECT_EQ(Infos(), "SaveSystem: models Saved\n|SaveSystem: models Loaded|");
}

TEST_F(SaveSystemTest, EmptyContainerStillWritesAnEmptyEntryArray) {
    // With no saves listed, the static container is still registered and written, so one file
    // remains.
    system->_saves.clear();
    system->Init();
    system->SaveAll();
    ASSERT_EQ(Files(), std::vector<std::string>{"STATIC_CONTAINER.save"});
    // The cast throws when the file decodes to anything but an entry array, so it checks the type
    // before the next line checks the content.
    const auto file = std::any_cast<AdaptableSave::Entries>(system->LoadFile("STATIC_CONTAINER"));
    EXPECT_TRUE(file.empty());
}

TEST_F(SaveSystemTest, DisabledSystemNeitherNotifiesNorTouchesTheDisk) {
    system->_enabled = false;
    int before = 0;
    // The event is static and outlives the test, while the handler refers to a local counter. It
    // has to be removed before the function ends, and that happens ahead of the checks.
    auto token = SaveSystem::onBeforeSave().Add([&] { ++before; });
    system->Init();
    system->SaveAll();
    SaveSystem::onBeforeSave().Remove(token);
    EXPECT_EQ(before, 0);
    EXPECT_FALSE(fs::exists(harness.dataDir() + "/saves"));
    // A disabled system answers a read with an empty std::any instead of an exception.
    EXPECT_FALSE(system->LoadFile("models").has_value());
}

TEST_F(SaveSystemTest, DamagedFilesAreMovedAsideAndTheOtherSavesLoadOn) {
    system->Init();
    coins->SetValue(21);
    SaveSystem::Container()->SetString("name", "kept");
    system->SaveAll();
    // The intact bytes serve as raw material for the truncated case.
    const std::string good = ReadBytes(SaveDir() + "models.save");

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last stream contains zero bytes, so its length of 25 is passed along. Built from the
    // bare literal, the string would end at the first zero and repeat the empty case.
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
        // Files set aside in the previous round are removed first, so that the count of exactly
        // one below belongs to this case.
        for (const auto& f : Files())
            if (f.ends_with(".corrupt")) fs::remove(SaveDir() + f);
        WriteBytes(SaveDir() + "models.save", c.bytes);
        // 99 is neither the saved 21 nor the default 3, so the check below can tell a reset from a
        // value that was left alone.
        coins->SetValue(99);
        SaveSystem::Container()->DeleteValue("name");
        harness.ClearLogs();
        system->LoadAll();

        EXPECT_EQ(coins->Value(), 3);  // the damaged save's defaults
        EXPECT_EQ(SaveSystem::Container()->GetString("name"), "kept");  // the others load on
        EXPECT_TRUE(Infos().find("models WITH DEFAULT VALUE") != std::string::npos);
        const auto errors = Errors();
        // One damaged file gives exactly one error, and the container that loads normally adds
        // none.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(SaveDir() + "models.save"), std::string::npos) << errors[0];
        // No byte is lost: the file is aside, under its old name plus a time stamp.
        std::vector<std::string> aside;
        for (const auto& f : Files())
            if (f.starts_with("models.save.") && f.ends_with(".corrupt")) aside.push_back(f);
        ASSERT_EQ(aside.size(), 1u);
        // The bytes are compared as well as the name, so a renamed but rewritten file would not
        // pass.
        EXPECT_EQ(ReadBytes(SaveDir() + aside[0]), c.bytes);
        EXPECT_FALSE(fs::exists(SaveDir() + "models.save"));
    }
}

TEST_F(SaveSystemTest, AFileThatCannotBeReadIsLeftAloneAndNotWrittenOverThisRun) {
    system->Init();
    coins->SetValue(21);
    system->SaveAll();
    const std::string good = ReadBytes(SaveDir() + "models.save");
    // The first function brings the obstacle about and the second takes it away again. Both refer
    // to the local path and bytes, which therefore have to outlive the table.
    struct Case {
        const char* what;
        std::function<void()> make, undo;
    };
    const std::string file = SaveDir() + "models.save";
    std::vector<Case> cases = {
        {"a folder in the file's place",
         [&] {
             fs::remove(file);
             // The folder is given content, so it cannot be replaced by a rename or deleted by a
             // plain remove.
             fs::create_directories(file + "/inside");
         },
         [&] { fs::remove_all(file); }},
    };
    if (::geteuid() != 0)  // permissions do not hold for root
        cases.push_back({"no read permission", [&] { fs::permissions(file, fs::perms::none); },
                         [&] { fs::permissions(file, fs::perms::owner_all); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The good file is written again for each case, because taking the folder away in the
        // first one leaves nothing at that path.
        WriteBytes(file, good);
        c.make();
        harness.ClearLogs();
        coins->SetValue(99);
        system->LoadAll();
        EXPECT_EQ(coins->Value(), 3);  // the defaults, for this run
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("could not be read"), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find("is not written this run"), std::string::npos) << Errors()[0];
        // Unlike a damaged file, an unreadable one may still be whole, so it is not set aside.
        for (const auto& f : Files()) EXPECT_FALSE(f.ends_with(".corrupt")) << f;
        // Saving leaves it as it is, and says so.
        coins->SetValue(5);
        // Clearing the log separates the messages of the save from those of the load just checked.
        harness.ClearLogs();
        system->SaveAll();
        ASSERT_EQ(system->FailedSaves().count("models"), 1u);
        EXPECT_NE(system->FailedSaves().at("models").find("could not be read"), std::string::npos);
        // The blocked save is left out of the summary while the container is still written.
        EXPECT_EQ(Infos(), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\n|");
        c.undo();
        // Only the permission case still has a regular file at this point, and its bytes have to
        // be the ones from before the save attempt.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(ReadBytes(file), good);
        }
    }
    // Once it reads again, the save loads and is written as before.
    WriteBytes(file, good);
    // A successful load lifts the block. The 21 comes from the restored bytes, and the save after
    // it reports no failure.
    system->LoadAll();
    EXPECT_EQ(coins->Value(), 21);
    system->SaveAll();
    EXPECT_TRUE(system->FailedSaves().empty());
}

TEST_F(SaveSystemTest, DamagedFileAtStartUpStillStartsTheAutosaverAndHooksTriggers) {
    // The damaged file has to exist before Init, because the load during start-up is what has to
    // survive it.
    WriteBytes(SaveDir() + "models.save", "garbage");
    auto* trigger = Add("models/events.json", std::make_unique<mvvm::VoidEvent>());
    system->_saveTriggers.emplace_back(trigger);
    system->Init();
    ASSERT_NE(system->autoSaver(), nullptr);
    // Comparing addresses shows that the object found by name is the very one that carries the
    // autosaver.
    EXPECT_EQ(rt().FindObject("autosaver"), system->autoSaver()->sceneObject());
    coins->SetValue(5);
    // The trigger alone causes the write of 5; the test does not call SaveAll.
    trigger->Invoke();
    const auto file = std::any_cast<AdaptableSave::Entries>(system->LoadFile("models"));
    ASSERT_EQ(file.size(), 1u);
    // Unhooks the trigger. If it were still connected, the second invoke would write the 6 and
    // LoadAll would bring that back instead of 5.
    system->Destory();
    coins->SetValue(6);
    trigger->Invoke();
    system->LoadAll();
    EXPECT_EQ(coins->Value(), 5);  // unhooked: the second invoke saved nothing
}

TEST_F(SaveSystemTest, OrdinaryNamesAreSavedUnderEncodedFileNamesAndUnsafeOnesRefusedLoudly) {
    // The file pointer decides the branch: with a name the ID has to be accepted and turned into
    // it, with null it has to be refused for the given reason.
    struct Case {
        std::string id;
        const char* file;  // the file the save writes, or null when the ID is refused
        const char* why;   // what the refusal says
    };
    // Bytes outside the plain set become a percent sign and two upper-case hex digits, so é, two
    // bytes in UTF-8, turns into %C3%A9. The percent sign is encoded too, as %25, which keeps
    // decoding unambiguous. Among the refused IDs, \xc2\x85 is well-formed UTF-8 for a control
    // character, while \xc3 is a lead byte with nothing after it. The last ID is one byte over the
    // limit of 200.
    const Case cases[] = {
        {"plain-name_1.2", "plain-name_1.2.save", nullptr},
        {"my save", "my%20save.save", nullptr},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9.save", nullptr},  // été
        {"\xe3\x82\xbb\xe3\x83\xbc\xe3\x83\x96 2", "%E3%82%BB%E3%83%BC%E3%83%96%202.save",
         nullptr},  // セーブ 2
        {"100%:*?", "100%25%3A%2A%3F.save", nullptr},
        {"../outside", nullptr, "it holds a path separator"},
        {"a\\b", nullptr, "it holds a path separator"},
        {"..", nullptr, "it names a folder"},
        {"", nullptr, "it is empty"},
        {"tab\there", nullptr, "it holds a control character"},
        {"\xc2\x85", nullptr, "it holds a control character"},
        {"\xc3", nullptr, "it is not UTF-8 text"},
        {std::string(201, 'x'), nullptr, "it is longer than 200 bytes"},
    };
    std::vector<DataModelSave*> saves;
    std::vector<mvvm::IntProperty*> values;
    for (const Case& c : cases) {
        DataModelSave* s = MakeSave<DataModelSave>(c.id);
        // Each case gets a model and a member of its own, so position i means the same case in
        // cases, saves and values.
        mvvm::DataModel* m = MakeModel("model " + std::to_string(saves.size()));
        values.push_back(MakeMember<mvvm::IntProperty>(m, "v"));
        s->_models = {m};
        saves.push_back(s);
    }
    system->_saves.assign(saves.begin(), saves.end());
    system->Init();
    const auto errors = Errors();
    std::vector<std::string> expectedFiles = {"STATIC_CONTAINER.save"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        bool named = false;
        // The quotation marks are part of the search. They keep the ID ".." from matching the
        // error about "../outside", and let the empty ID match only its own message.
        for (const std::string& e : errors)
            named = named || e.find("The saveID \"" + c.id + "\"") != std::string::npos;
        if (c.file) {
            expectedFiles.push_back(c.file);
            EXPECT_FALSE(named);
            EXPECT_EQ(SaveFileName(c.id) + ".save", c.file);
            // The encoding has to be reversible, so the ID is recovered from the file name and
            // compared.
            EXPECT_EQ(SaveNameFromFileName(SaveFileName(c.id)), c.id);
            continue;
        }
        ASSERT_TRUE(named) << "no error names the refused ID";
        for (const std::string& e : errors)
            if (e.find("The saveID \"" + c.id + "\"") != std::string::npos) {
                EXPECT_NE(e.find(c.why), std::string::npos) << e;
                EXPECT_NE(e.find(kSaveNameRule), std::string::npos) << e;
            }
    }
    // Eight of the thirteen IDs are refused with one error each. The other five give files, which
    // makes six together with the container.
    EXPECT_EQ(errors.size(), 8u);
    // Values start at 10, so each case has its own number and none equals the 0 that is set before
    // loading.
    for (size_t i = 0; i < values.size(); ++i) values[i]->SetValue(static_cast<int>(i) + 10);
    system->SaveAll();
    // The expected names were collected in case order and have to be sorted before they are
    // compared with the folder listing.
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(Files(), expectedFiles);
    EXPECT_FALSE(fs::exists(harness.dataDir() + "/saves/outside.save"));
    for (auto* v : values) v->SetValue(0);
    system->LoadAll();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(values[i]->Value(), cases[i].file ? static_cast<int>(i) + 10 : 0) << cases[i].id;

    EXPECT_THROW(system->SaveFile(AdaptableSave::Entries{}, "../x"), std::invalid_argument);
    // The path would lead back to a file that does exist, so the answer comes from the refused
    // name and not from the disk.
    EXPECT_FALSE(system->SaveExists("../save/STATIC_CONTAINER"));
    // Only the encoding SaveFileName makes decodes.
    for (const char* notOurs : {"a%2", "a%zz", "a%41", "a b", "%2f"})
        EXPECT_EQ(SaveNameFromFileName(notOurs), std::nullopt) << notOurs;
}

TEST_F(SaveSystemTest, ContentWhoseSubFoldersLeadOutsideTheSaveFolderIsRefused) {
    // The list mixes names that climb out, names that stay but hold a separator, names that stand
    // for a folder itself, and the empty name. All are refused by the same rule.
    const char* bad[] = {"../../../escaped", "a/b", "..", ".", "", "ok/../.."};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        SaveSystem* s = MakeSystem();
        // The bad name comes second, behind a valid one, so checking only the first entry would
        // let it through.
        s->_subFolders = {SaveSystem::SubFolder("save"), SaveSystem::SubFolder(name)};
        try {
            s->Init();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // The message has to quote the offending name, so a content author can find the entry.
            EXPECT_NE(std::string(e.what()).find("sub-folder name \"" + std::string(name) + "\""),
                      std::string::npos)
                << e.what();
        }
    }
    SaveSystem* s = MakeSystem();
    s->_directorySettings.extension = "/../../x";
    EXPECT_THROW(s->Init(), std::invalid_argument);
    // The extension is set back to a valid one first, so the index past the end is the only reason
    // left for the next refusal.
    s->_directorySettings.extension = ".save";
    s->_currentSubFolderId = 3;
    EXPECT_THROW(s->Init(), std::invalid_argument);
    // Nothing was written anywhere.
    EXPECT_FALSE(fs::exists(harness.dataDir() + "/saves"));
    EXPECT_FALSE(fs::exists(harness.dataDir() + "/../escaped"));
}

TEST_F(SaveSystemTest, SecondSaveWithAnIdIsNotRegisteredAndNeverWritesItsFile) {
    auto* twin = MakeSave<DataModelSave>("models");
    mvvm::DataModel* other = MakeModel("other");
    MakeMember<mvvm::IntProperty>(other, "x");
    twin->_models = {other};
    // Order decides who keeps the ID: the save listed first is registered and the twin is
    // rejected.
    system->_saves = {save, twin};
    system->Init();
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The saveID models of "), std::string::npos);
    EXPECT_NE(errors[0].find("are already exists, it must be unique!"), std::string::npos);
    // The two are the static container and the first save; the twin is not counted.
    ASSERT_EQ(system->GetTopLevelSaves().size(), 2u);
    coins->SetValue(7);
    system->SaveAll();
    const auto file = std::any_cast<AdaptableSave::Entries>(system->LoadFile("models"));
    ASSERT_EQ(file.size(), 1u);
    // The single key is the model of the first save, so the twin neither replaced the content nor
    // added to it.
    EXPECT_EQ(file[0].key, "wallet");
}

TEST_F(SaveSystemTest, AFailingSaveKeepsItsOldFileAndTheOthersAreStillWritten) {
    // The second save stands behind the failing one, so it is written only if the loop goes on
    // after a failure.
    system->_saves = {save, MakeSave<DataModelSave>("after")};
    system->Init();
    coins->SetValue(11);
    system->SaveAll();
    // This is the file holding 11. It has to be byte for byte the same after the failed attempt
    // with 12.
    const std::string before = ReadBytes(SaveDir() + "models.save");

    // The same model twice: an argument error before that save's file is opened.
    save->_models = {model, model};
    coins->SetValue(12);
    SaveSystem::Container()->SetInt("after", 1);
    harness.ClearLogs();
    system->SaveAll();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("models: cannot save"), std::string::npos) << Errors()[0];
    EXPECT_EQ(ReadBytes(SaveDir() + "models.save"), before);
    // The summary names only what was written, and the failure shows up in the error and in
    // FailedSaves instead.
    EXPECT_EQ(Infos(), "SaveSystem: Next Saves is saved: \nSTATIC_CONTAINER\nafter\n|");
    for (const auto& f : Files()) EXPECT_FALSE(f.ends_with(".tmp")) << f;
    EXPECT_EQ(system->FailedSaves().count("models"), 1u);
    // Once the model is listed just once again, the next full save succeeds and the earlier entry
    // is gone from FailedSaves.
    save->_models = {model};
    system->SaveAll();
    EXPECT_TRUE(system->FailedSaves().empty());
}

TEST_F(SaveSystemTest, AnInterruptedWriteLeavesTheOldFileWhole) {
    system->Init();
    coins->SetValue(11);
    system->SaveAll();
    const std::string before = ReadBytes(SaveDir() + "models.save");
    // A crash between writing the temporary file and the rename: the temporary file is left
    // behind half written, the save file is the old one and still loads.
    // Temporary files are named per process: one of a killed process, and one of the older
    // single name.
    WriteBytes(SaveDir() + "models.save.4242.tmp", before.substr(0, 10));
    WriteBytes(SaveDir() + "models.save.tmp", before.substr(0, 10));
    coins->SetValue(0);
    system->LoadAll();
    EXPECT_EQ(coins->Value(), 11);
    // Leftover temporary files are passed over without an error, as they are not save files to the
    // loader.
    EXPECT_EQ(Errors().size(), 0u);
    // The next save replaces the file and clears what killed writers left.
    coins->SetValue(13);
    system->SaveAll();
    // The exact list proves both points: the save file is there and neither temporary file is
    // left.
    EXPECT_EQ(Files(), (std::vector<std::string>{"STATIC_CONTAINER.save", "models.save"}));
    coins->SetValue(0);
    system->LoadAll();
    EXPECT_EQ(coins->Value(), 13);
}

TEST_F(SaveSystemTest, SubFolders) {
    // The second name carries its own slash, and the path checks below show that it is not
    // doubled.
    system->_subFolders = {SaveSystem::SubFolder("save"), SaveSystem::SubFolder("slot2/")};
    system->Init();
    const std::string root = harness.dataDir() + "/saves/";
    EXPECT_EQ(system->RootSavePath(), root);
    EXPECT_EQ(system->GetSubFolderPath(1), root + "slot2/");
    EXPECT_EQ(system->_directorySettings.GetFilePath("save", "x"), root + "save/x.save");

    // Indexes outside the list are clamped instead of refused: -5 becomes 0 and 7 becomes 1, the
    // last of the two entries.
    system->ChangeSubFolder(-5);
    EXPECT_EQ(system->CurrentSubFolderId(), 0);
    system->ChangeSubFolder(7);
    EXPECT_EQ(system->CurrentSubFolderId(), 1);

    // The copy reports false because there are no files to copy, yet it still adds an entry to the
    // list, at index 2.
    EXPECT_FALSE(system->CopySubFolder(1));  // never written
    EXPECT_EQ(system->_subFolders.size(), 3u);

    coins->SetValue(9);
    system->SaveAll();  // into slot2
    // This copy lands at index 3 behind the one from the failed attempt, which is why the switch
    // below goes to 3.
    EXPECT_TRUE(system->CopySubFolder(1));
    system->ChangeSubFolder(3);
    // Switching loads from the new folder. A copy without files would have reset the member to its
    // default of 3.
    EXPECT_EQ(coins->Value(), 9);  // read from the copy
    EXPECT_EQ(Files(system->CurrentSavePath()),
              (std::vector<std::string>{"STATIC_CONTAINER.save", "models.save"}));

    harness.ClearLogs();
    system->DeleteCurrentSave();
    EXPECT_NE(Infos().find("SaveSystem: Next save files was deleted:\n"), std::string::npos);
    // The deleted files are logged with their full paths.
    EXPECT_NE(Infos().find(system->CurrentSavePath() + "models.save\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(system->CurrentSavePath()));
    system->DeleteSavesAt(root + "never");  // nothing there: nothing happens

    system->DeleteSubFolder(1);
    // There were four entries after the two copies, so one removal leaves three.
    EXPECT_EQ(system->_subFolders.size(), 3u);
    system->DeleteAllSaves();
    EXPECT_FALSE(fs::exists(root));
}

// Built on a plain TEST because the frame step has to be set in the runtime configuration before
// the harness is made.
TEST(AutoSaverTest, SavesOnItsIntervalAndOnApplicationEvents) {
    RegisterTypes(engine::TypeRegistry::Instance());
    engine::RuntimeConfig config;
    // The engine caps a frame's step at a third of a second, so the step is a quarter second.
    config.fixedFrameStep = 0.25f;
    engine::Harness harness({}, config);
    // The asset database takes ownership and hands back a general pointer, hence the cast. The
    // system is usable as long as the harness lives.
    auto* system = static_cast<SaveSystem*>(
        harness.runtime().assets().Add("saves/system.json", std::make_unique<SaveSystem>()));
    system->_autosavingSettings.onApplicationLooseFocus = true;
    system->_autosavingSettings.onApplicationPause = true;
    system->Init();
    AutoSaver* saver = system->autoSaver();
    int saves = 0;
    // One notification stands for one save run, so the counter is independent of how many files
    // are written.
    auto token = SaveSystem::onBeforeSave().Add([&] { ++saves; });

    // 120 s at 0.25 s a frame: the 480th frame reaches exactly 120 (equality counts) and saves.
    harness.Step(479);
    EXPECT_EQ(saves, 0);
    harness.Step(1);
    EXPECT_EQ(saves, 1);
    // The timer starts again from zero at the save, so the next one comes a full 480 frames later.
    // A step of 0.25 is exact in binary, so the sum meets 120 without rounding.
    EXPECT_EQ(saver->timePassed(), 0);
    harness.Step(480);
    EXPECT_EQ(saves, 2);

    // Not allowed: the timer still restarts.
    saver->saveAllowed = false;
    // A forbidden save is skipped and not postponed: allowing it again does not make up for it, as
    // the timer has already gone back to zero.
    harness.Step(480);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(saver->timePassed(), 0);
    saver->saveAllowed = true;

    // Losing focus and pausing save once each, while regaining focus and resuming do not, so the
    // count goes from 2 to 4.
    harness.runtime().SetFocus(false);
    harness.runtime().SetFocus(true);
    harness.runtime().SetPaused(true);
    harness.runtime().SetPaused(false);
    EXPECT_EQ(saves, 4);
    // The quit adds the fifth save. That setting is not touched in this test, so it is on by
    // default.
    harness.runtime().Shutdown();
    EXPECT_EQ(saves, 5);
    // The handler refers to a local counter and the event is static, so it is removed here, but
    // only after the shutdown whose save it has to count.
    SaveSystem::onBeforeSave().Remove(token);
}

}  // namespace
}  // namespace brindle::saving::testing
