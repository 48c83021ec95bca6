// Data model files (the model, its members as sub-assets) and member references read from files.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/asset_database.h"
#include "engine/core/type_registry.h"
#include "mvvm_fixture.h"

namespace brindle::mvvm::testing {
namespace {

// The members are sub-assets, and _members points to them by "#id" within the file. Only Level
// sets _saveState, and its value 3 differs from its default 1, so saving and resetting can be told
// apart. The bad-member cases search this text for exact pieces such as "_value": 3, so a change
// in spelling or spacing here must be made there too.
constexpr const char* kModel = R"({
  "type": "brindle.MVVM.Runtime.DataModel",
  "name": "Race",
  "fields": {
    "_guid": {"_guid": "6f1c2a9e-0000-4000-8000-000000000001"},
    "_members": [{"asset": "#level"}, {"asset": "#rate"}, {"asset": "#ended"}]
  },
  "subAssets": [
    {"id": "level", "type": "brindle.MVVM.Runtime.IntProperty", "name": "Level",
     "fields": {"_guid": {"_guid": "level-guid"}, "_saveState": true, "_value": 3,
                "_defaultValue": 1}},
    {"id": "rate", "type": "brindle.MVVM.Runtime.FloatProperty", "name": "Rate",
     "fields": {"_guid": {"_guid": "rate-guid"}, "_value": 0.5}},
    {"id": "ended", "type": "brindle.MVVM.Runtime.BoolEvent", "name": "Ended",
     "fields": {"_guid": {"_guid": "ended-guid"}}}
  ]
})";

// Stands in for a component with one property reference and one event reference. Its fields are
// registered in SetUp under the names used in the JSON.
struct Holder {
    Property<int32_t> level;
    Event<bool> ended;
};

class ModelFileTest : public MvvmTest {
  protected:
    void SetUp() override {
        MvvmTest::SetUp();
        // ReadHolder looks Holder up in the registry and dereferences the result, so the type has
        // to be registered before any read.
        engine::TypeRegistry::Instance()
            .Register<Holder>("tests.Holder", "tests")
            .Field("level", &Holder::level)
            .Field("ended", &Holder::ended);
        // The process id and the test name keep the directories of tests that run side by side
        // apart.
        root = std::filesystem::temp_directory_path() /
               ("gravelrun_mvvm_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An ofstream does not create directories, so "models" must exist before the first Write.
        std::filesystem::create_directories(root / "models");
        Write("models/race.json", kModel);
        db = std::make_unique<engine::AssetDatabase>(root.string());
    }
    void TearDown() override {
        // The database is released before the directory under it is deleted. The base TearDown
        // comes last, so errors logged until then are still collected.
        db.reset();
        std::filesystem::remove_all(root);
        MvvmTest::TearDown();
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(root / file) << text;
    }
    // Reads a Holder from `json` as a scene file would.
    bool ReadHolder(const std::string& json, Holder& holder) {
        // Hands each asset reference in the JSON to the database, so "models/race.json#level"
        // loads the model file and yields the sub-asset.
        struct Resolver : engine::ReferenceResolver {
            engine::AssetDatabase* db;
            engine::Object* ResolveAsset(const std::string& ref) override { return db->Load(ref); }
        } resolver;
        resolver.db = db.get();
        // No such scene file is opened. This name and the owner only form the start of the error
        // messages, "scenes/level.json: component 40: ...".
        engine::ReadContext ctx("scenes/level.json", &resolver);
        ctx.set_owner("component 40");
        return engine::ReadFields(*engine::TypeRegistry::Instance().Of<Holder>(), &holder,
                                  engine::Json::parse(json), ctx) &&
               ctx.errorCount() == 0;
    }
    // Matches a part of the message, so a test can name the piece it cares about without fixing
    // the whole text.
    bool HasError(const std::string& part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::unique_ptr<engine::AssetDatabase> db;
};

TEST_F(ModelFileTest, LoadsTheModelWithItsMembers) {
    auto* model = db->Load<DataModel>("models/race.json");
    ASSERT_NE(model, nullptr) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(model->GUID(), "6f1c2a9e-0000-4000-8000-000000000001");
    ASSERT_EQ(model->Members().size(), 3u);
    DataModelMember* level = nullptr;
    ASSERT_TRUE(DataModel::TryGetMember(model, std::string_view("level-guid"), level));
    EXPECT_EQ(level->Model(), model);
    EXPECT_EQ(level->name(), "Level");
    EXPECT_EQ(static_cast<IntProperty*>(level)->Value(), 3);
    const auto state = model->GetState();
    // Three members but one entry, because only Level has _saveState set.
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(std::any_cast<int32_t>(state[0].data), 3);
    // Puts _defaultValue, 1, in place of the 3 read from the file.
    model->SetDefaultState();
    EXPECT_EQ(static_cast<IntProperty*>(level)->Value(), 1);
}

TEST_F(ModelFileTest, BadMembersAreLoadErrorsNamingFileMemberAndField) {
    struct Case {
        std::string from, to, expected;
    };
    // Each case swaps one piece of the good model for a bad one: an unknown member type, a value
    // of the wrong JSON type and a reference to a missing sub-asset. Indexes in messages count
    // from 0, so the third entry is '_members[2]'.
    const std::vector<Case> cases = {
        {"brindle.MVVM.Runtime.FloatProperty", "brindle.MVVM.Runtime.NoSuchProperty",
         "models/bad.json: asset 'rate': unknown type 'brindle.MVVM.Runtime.NoSuchProperty'"},
        {"\"_value\": 3", "\"_value\": \"three\"",
         "models/bad.json: asset 'level': field '_value': expected an integer, found a string"},
        {"{\"asset\": \"#ended\"}", "{\"asset\": \"#gone\"}",
         "models/bad.json: main asset: field '_members[2]'"},
    };
    for (const Case& c : cases) {
        std::string text = kModel;
        // Only the first match is replaced. The piece must occur in the model, since replace
        // throws std::out_of_range when find returns npos.
        text.replace(text.find(c.from), c.from.size(), c.to);
        Write("models/bad.json", text);
        // Every case reuses the same file name, so assets loaded for the previous case are dropped
        // before the load.
        db->Clear();
        errors.clear();
        db->Load("models/bad.json");
        EXPECT_TRUE(HasError(c.expected)) << c.expected << "\n"
                                          << (errors.empty() ? "(no error)" : errors[0]);
    }
}

TEST_F(ModelFileTest, ReferencesInFilesAreCheckedWhenRead) {
    Holder holder;
    EXPECT_TRUE(ReadHolder(R"({"level": {"_property": {"asset": "models/race.json#level"}},
                              "ended": {"_event": {"asset": "models/race.json#ended"}}})",
                           holder));
    EXPECT_EQ(holder.level.Value(), 3);
    EXPECT_TRUE(holder.ended.HasReference());

    Holder wrong;
    errors.clear();
    // The asset exists but holds a float. The reference is cleared, and two messages are expected:
    // the validator's with both types, and one that says which field of which component was being
    // read.
    EXPECT_FALSE(
        ReadHolder(R"({"level": {"_property": {"asset": "models/race.json#rate"}}})", wrong));
    EXPECT_FALSE(wrong.level.HasReference());
    EXPECT_TRUE(
        HasError("DataModelFieldValidator: invalid type reference, actual type was "
                 "brindle.MVVM.Runtime.FloatProperty, and target type is System.Int32"));
    EXPECT_TRUE(HasError("scenes/level.json: component 40: field 'level'"));

    Holder missing;
    errors.clear();
    // Here the asset itself cannot be found, so the error names the inner field 'level._property',
    // where the type mismatch above named 'level'.
    EXPECT_FALSE(
        ReadHolder(R"({"level": {"_property": {"asset": "models/race.json#nothing"}}})", missing));
    EXPECT_TRUE(HasError("scenes/level.json: component 40: field 'level._property'"));
}

}  // namespace
}  // namespace brindle::mvvm::testing
