// Static container, save packages and data model saves against real files in the save folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvvm/errors.h"
#include "save_test_support.h"

namespace brindle::saving::testing {
namespace {

using Entries = AdaptableSave::Entries;

class SaveablesTest : public SaveTest {};

TEST_F(SaveablesTest, StaticContainerKeepsOneEntryPerKey) {
    StaticContainer c;
    c.SetInt("k", 1);
    c.SetInt("k", 2);
    const Entries saved = c.Serialize();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(saved[0].value), 2);
    EXPECT_TRUE(c.DeleteValue("k"));
    EXPECT_FALSE(c.DeleteValue("k"));
    EXPECT_EQ(c.GetFloat("absent", 0.5f), 0.5f);
    c.SetString("name", "rider");
    EXPECT_THROW(c.GetInt("name"), mvvm::InvalidCastError);
    EXPECT_EQ(c.GetString("name"), "rider");
}

TEST_F(SaveablesTest, RepeatedKeysInAFileAreAnArgumentError) {
    StaticContainer c;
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
    EXPECT_TRUE(system->ContainsSave("a"));

    level->SetValue(4);
    money->SetValue(99);
    system->SaveAll();
    EXPECT_EQ(Files(), (std::vector<std::string>{"STATIC_CONTAINER.save", "progress.save"}));

    // A file lacking one sub-save's entry: that one takes its defaults, all report success.
    Entries file = std::any_cast<Entries>(system->LoadFile("progress"));
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].key, "a");
    system->SaveFile(Entries{file[1]}, "progress");
    level->SetValue(7);
    system->Load(package);
    EXPECT_EQ(level->Value(), 1);
    EXPECT_EQ(money->Value(), 99);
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
    bought->SetValue(false);
    coins->SetValue(0);
    system->Load(save);
    EXPECT_EQ(coins->Value(), 12);
    EXPECT_FALSE(bought->Value());
    EXPECT_TRUE(save->runtimeData().Contains("shop"));
    save->RuntimeModels().Add(shop);
    save->LoadModel(shop);
    EXPECT_TRUE(bought->Value());

    // Saved while the model is absent, its state is dropped from the file.
    save->RuntimeModels().Remove(shop);
    system->SaveAll();
    const Entries file = std::any_cast<Entries>(system->LoadFile("models"));
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].key, "listed");
}

TEST_F(SaveablesTest, StoredValueOfAnotherTypeIsAnInvalidCast) {
    auto* save = MakeSave<DataModelSave>("models");
    mvvm::DataModel* m = MakeModel("m");
    MakeMember<mvvm::IntProperty>(m, "x");
    save->_models = {m};
    EXPECT_THROW(save->Deserialize({{"m", int32_t{3}}}), mvvm::InvalidCastError);
}

TEST_F(SaveablesTest, FormerListNameStillLoadsModels) {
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
