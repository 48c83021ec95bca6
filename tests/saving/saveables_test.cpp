// Static container, save packages and data model saves against real files in the save folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvvm/errors.h"
#include "save_test_support.h"

namespace brindle::saving::testing {
namespace {

using Entries = AdaptableSave::Entries;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SaveablesTest : public SaveTest {};

TEST_F(SaveablesTest, StaticContainerKeepsOneEntryPerKey) {
    StaticContainer c;
    c.SetInt("k", 1);
    c.SetInt("k", 2);
    const Entries saved = c.Serialize();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(saved[0].value), 2);
    EXPECT_TRUE(c.DeleteValue("k"));
    // The first delete removed the entry, so the same key now reports that there was nothing to
    // delete.
    EXPECT_FALSE(c.DeleteValue("k"));
    EXPECT_EQ(c.GetFloat("absent", 0.5f), 0.5f);
    c.SetString("name", "rider");
    // Reading a string as an int throws instead of falling back to a default, and the stored value
    // survives the failed read.
    EXPECT_THROW(c.GetInt("name"), mvvm::InvalidCastError);
    EXPECT_EQ(c.GetString("name"), "rider");
}

TEST_F(SaveablesTest, RepeatedKeysInAFileAreAnArgumentError) {
    StaticContainer c;
    // Records are applied in order: "a" and "b" go in, then the third one repeats "a" and throws.
    EXPECT_THROW(c.Deserialize({{"a", 1}, {"b", 2}, {"a", 3}}), std::invalid_argument);
    EXPECT_TRUE(c.HasValue("b"));  // the records before the repeat stay
    EXPECT_FALSE(c.runtimeData().Find("a") == nullptr);
}

TEST_F(SaveablesTest, PackageSubSavesShareThePackageFileAndItsLoadState) {
    SaveSystem* system = MakeSystem();
    auto* package = MakeSave<SavePackage>("progress");
    auto* a = MakeSave<DataModelSave>("a");
    auto* b = MakeSave<DataModelSave>("b");
    mvvm::DataModel* ma = MakeModel("ma");
    mvvm::DataModel* mb = MakeModel("mb");
    auto* level = MakeMember<mvvm::IntProperty>(ma, "level");
    auto* money = MakeMember<mvvm::IntProperty>(mb, "money");
    level->_defaultValue = 1;
    money->_defaultValue = 10;
    a->_models = {ma};
    b->_models = {mb};
    package->_subSaves = {a, b};
    system->_saves = {package};

    // No file: every sub-save takes its defaults and reports a failed load.
    system->Init();
    EXPECT_EQ(level->Value(), 1);
    EXPECT_FALSE(a->SuccessfulyLoaded());
    EXPECT_FALSE(b->SuccessfulyLoaded());
    // Only the package is listed in the system, yet its sub-saves can be found by their own IDs.
    EXPECT_TRUE(system->ContainsSave("a"));

    level->SetValue(4);
    money->SetValue(99);
    system->SaveAll();
    // There is no a.save or b.save: both entries are inside progress.save.
    EXPECT_EQ(Files(), (std::vector<std::string>{"STATIC_CONTAINER.save", "progress.save"}));

    // A file lacking one sub-save's entry: that one takes its defaults, all report success.
    Entries file = std::any_cast<Entries>(system->LoadFile("progress"));
    ASSERT_EQ(file.size(), 2u);
    // Entries follow the order of _subSaves, so file[1] below is the entry of "b".
    EXPECT_EQ(file[0].key, "a");
    system->SaveFile(Entries{file[1]}, "progress");
    // Neither 7 nor the saved 4 is the default, so reading 1 after the load proves that the
    // default was applied.
    level->SetValue(7);
    system->Load(package);
    EXPECT_EQ(level->Value(), 1);
    EXPECT_EQ(money->Value(), 99);
    // Success is decided by the package file as a whole, which is why "a" reports it although its
    // own entry was missing.
    EXPECT_TRUE(a->SuccessfulyLoaded());
    EXPECT_TRUE(b->SuccessfulyLoaded());
}

TEST_F(SaveablesTest, DataModelSaveKeepsStatesOfAbsentModelsUntilTheNextSave) {
    SaveSystem* system = MakeSystem();
    auto* save = MakeSave<DataModelSave>("models");
    mvvm::DataModel* listed = MakeModel("listed");
    auto* coins = MakeMember<mvvm::IntProperty>(listed, "coins");
    system->_saves = {save};
    save->_models = {listed};
    system->Init();

    // A run-time model registered on the first run has no entry: it is reset.
    mvvm::DataModel* shop = MakeModel("shop");
    auto* bought = MakeMember<mvvm::BoolProperty>(shop, "bought");
    bought->_defaultValue = false;
    bought->SetValue(true);
    save->RuntimeModels().Add(shop);
    save->LoadModel(shop);
    EXPECT_FALSE(bought->Value());

    coins->SetValue(12);
    bought->SetValue(true);
    system->SaveAll();

    // Next run: the run-time model is not there yet; its state waits in the map.
    save->RuntimeModels().Remove(shop);
    // Both values are moved away from what was saved (true and 12), so that anything the load
    // restores can be seen.
    bought->SetValue(false);
    coins->SetValue(0);
    system->Load(save);
    EXPECT_EQ(coins->Value(), 12);
    EXPECT_FALSE(bought->Value());
    // The load found no model for this entry, so it keeps the state under the model's GUID.
    // LoadModel applies it once the model has been added again.
    EXPECT_TRUE(save->runtimeData().Contains("shop"));
    save->RuntimeModels().Add(shop);
    save->LoadModel(shop);
    EXPECT_TRUE(bought->Value());

    // Saved while the model is absent, its state is dropped from the file.
    save->RuntimeModels().Remove(shop);
    // Only models known at this moment are written, leaving "listed" as the single entry.
    system->SaveAll();
    const Entries file = std::any_cast<Entries>(system->LoadFile("models"));
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].key, "listed");
}

TEST_F(SaveablesTest, AModelWhoseStoredStateNoLongerReadsIsResetAloneAndNamed) {
    auto* save = MakeSave<DataModelSave>("models");
    // The GUID serves both as the model's identity and as the key of its entry in the file.
    struct Model {
        const char* guid;
        std::any stored;  // the state the file holds for it
        bool restored;
    };
    // Each member accepts 0 to 100 and defaults to 5. 2147483647 and -1 fall outside that range,
    // while 100 in the last row is the upper bound itself and is still accepted. Good rows stand
    // at both ends, so a failure in between must not stop the rest.
    const Model cases[] = {
        {"reads", std::vector<mvvm::MemberSave>{{"v", int32_t{7}}}, true},
        {"type-changed", std::vector<mvvm::MemberSave>{{"v", std::string("7")}}, false},
        {"out-of-range", std::vector<mvvm::MemberSave>{{"v", int32_t{2147483647}}}, false},
        {"below-range", std::vector<mvvm::MemberSave>{{"v", int32_t{-1}}}, false},
        {"no-state-array", int32_t{3}, false},
        {"repeated-member", std::vector<mvvm::MemberSave>{{"v", int32_t{1}}, {"v", int32_t{2}}},
         false},
        {"also-reads", std::vector<mvvm::MemberSave>{{"v", int32_t{100}}}, true},
    };
    Entries file;
    std::vector<mvvm::IntProperty*> values;
    for (const Model& c : cases) {
        mvvm::DataModel* m = MakeModel(c.guid);
        auto* v = MakeMember<mvvm::IntProperty>(m, "v");
        v->_defaultValue = 5;
        v->_savedMin = 0;  // a counter
        v->_savedMax = 100;
        values.push_back(v);
        save->_models.push_back(m);
        file.emplace_back(c.guid, c.stored);
    }
    // All seven models are read in one call, which returns normally although five of them fail.
    save->Deserialize(file);
    std::vector<std::string> errors;
    for (const auto& l : harness.logs())
        if (l.type == engine::LogType::Error) errors.push_back(l.text);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].guid);
        // Restored rows expect the number in their first member save (7 and 100), the others the
        // default 5.
        const int stored =
            cases[i].restored
                ? std::any_cast<int32_t>(
                      std::any_cast<std::vector<mvvm::MemberSave>>(cases[i].stored)[0].data)
                : 5;
        EXPECT_EQ(values[i]->Value(), stored);
        int naming = 0;
        // Adds one for each error that names this model. The " (" after the GUID makes the match
        // end where the GUID ends.
        for (const auto& e : errors)
            naming += e.find("model " + std::string(cases[i].guid) + " (") != std::string::npos;
        EXPECT_EQ(naming, cases[i].restored ? 0 : 1);
    }
    // One error for each of the five rows marked false, and none from anywhere else.
    EXPECT_EQ(errors.size(), 5u);
    // Asked for one model directly, the error is the caller's.
    EXPECT_THROW(save->LoadModel(save->_models[1].get()), mvvm::InvalidCastError);
}

TEST_F(SaveablesTest, AValueTheContainerCannotSaveIsLeftOutAndTheRestIsWritten) {
    struct NotASaveValue {
        int x = 1;
    };
    SaveSystem* system = MakeSystem();
    system->Init();
    StaticContainer* c = SaveSystem::Container();
    c->SetInt("before", 1);
    c->SetValue("odd", NotASaveValue{});
    // Nested deeper than a save file can hold.
    std::any deep = Entries{};
    // Each pass wraps the previous value in one more list, ending with 40 lists around the empty
    // one.
    for (int i = 0; i < 40; ++i) deep = Entries{{"in", deep}};
    c->SetValue("deep", deep);
    c->SetString("after", "kept");
    system->SaveAll();
    // Leaving out single values does not make the save as a whole a failed one.
    EXPECT_TRUE(system->FailedSaves().empty());
    const Entries saved = std::any_cast<Entries>(system->LoadFile("STATIC_CONTAINER"));
    std::vector<std::string> keys;
    for (const auto& e : saved) keys.push_back(e.key);
    // The entries around the two refused ones keep the order in which they were set.
    EXPECT_EQ(keys, (std::vector<std::string>{"before", "after"}));
    std::vector<std::string> errors;
    for (const auto& l : harness.logs())
        if (l.type == engine::LogType::Error) errors.push_back(l.text);
    // One error per refused value, in the order they were set; the count is asserted first because
    // both elements are indexed below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"odd\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"deep\""), std::string::npos) << errors[1];
    EXPECT_TRUE(c->HasValue("odd"));  // still there for this run
}

TEST_F(SaveablesTest, PackagesThatContainThemselvesAreRefusedNamingTheAssets) {
    SaveSystem* system = MakeSystem();
    auto* outer = MakeSave<SavePackage>("outer");
    auto* inner = MakeSave<SavePackage>("inner");
    outer->_subSaves = {inner};
    // The way back to outer comes after an ordinary save, so the check has to look past the first
    // sub-save.
    inner->_subSaves = {MakeSave<DataModelSave>("leaf"), outer};
    system->_saves = {outer};
    try {
        system->Init();
        // Reached only when Init returns normally. It records the failure without leaving the
        // test, so the self-containing package is still tried.
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        const std::string what = e.what();
        // The message follows the chain from outer through inner back to outer, giving name and
        // asset path so that both assets can be found.
        EXPECT_NE(what.find("outer (" + outer->assetPath() + ") contains inner (" +
                            inner->assetPath() + ") contains outer"),
                  std::string::npos)
            << what;
    }
    auto* self = MakeSave<SavePackage>("self");
    // The shortest possible cycle: a package that lists itself.
    self->_subSaves = {self};
    system->_saves = {self};
    EXPECT_THROW(system->Init(), std::invalid_argument);
}

TEST_F(SaveablesTest, FormerListNameStillLoadsModels) {
    // The list is stored here as "_editorModels", yet its content must arrive in _models. "#m"
    // points to the sub-asset with that id in the same file.
    harness.WriteFile("saves/old.json", R"({
        "type": "brindle.Saving.Runtime.DataModelSave",
        "fields": {"_saveID": {"idType": "SaveID", "_saveID": "old"},
                   "_editorModels": [{"asset": "#m"}]},
        "subAssets": [{"id": "m", "type": "brindle.MVVM.Runtime.DataModel",
                       "fields": {"_guid": {"_guid": "m-guid"}}}]
    })");
    auto* save = rt().assets().Load<DataModelSave>("saves/old.json");
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->_models.size(), 1u);
    EXPECT_EQ(save->_models[0]->GUID(), "m-guid");
    EXPECT_EQ(save->ID(), "old");
}

}  // namespace
}  // namespace brindle::saving::testing
