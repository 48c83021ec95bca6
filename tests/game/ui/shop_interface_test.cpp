// The shop item's generated interface over its template model file: binding to runtime copies,
// reading it as a stored field, and the header staying what the generator makes of the model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/field_codecs.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/ui/shop_interface.h"
#include "game/ui/ui_module.h"
#include "mvvm/interface_generator.h"
#include "mvvm/member_kinds.h"

namespace gravelrun::ui {
namespace {

using brindle::mvvm::DataModel;

// This path is relative to the asset folder given to the database, while the header below is read
// straight from the source tree.
constexpr const char* kModelRef = "models/shop_item.json";
constexpr const char* kHeader = GRAVELRUN_SOURCE_DIR "/game/ui/shop_interface.h";

// Loads the template model afresh for each test and collects logged errors, so that a test can
// check for silence or for an exact message.
class ShopInterfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTypes(engine::TypeRegistry::Instance());
        engine::Log::SetStderrEnabled(false);
        // The listener captures this fixture, and the log outlives it. TearDown must remove it, or
        // a later message would be written into a destroyed vector.
        token_ = engine::Log::MessageReceived().Add(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error) errors.push_back(text);
            });
        assets = std::make_unique<engine::AssetDatabase>(GRAVELRUN_SOURCE_DIR "/assets");
        model = assets->Load<DataModel>(kModelRef);
        // The conditional guards errors[0], since a failed load might have logged nothing.
        ASSERT_NE(model, nullptr) << (errors.empty() ? "" : errors[0]);
        ASSERT_TRUE(errors.empty()) << errors[0];
    }
    void TearDown() override { engine::Log::MessageReceived().Remove(token_); }

    std::vector<std::string> errors;
    std::unique_ptr<engine::AssetDatabase> assets;
    DataModel* model = nullptr;

  private:
    engine::ListenerToken token_;
};

TEST_F(ShopInterfaceTest, BindsToARuntimeCopyOfTheTemplateModel) {
    std::unique_ptr<DataModel> copy = model->Clone();
    // The copy gets its own identifier, yet GetSourceGUID below still answers with the template's.
    // Binding therefore does not need the two model identifiers to match.
    copy->SetGUID("shop_speed");
    ShopInterface shop(copy.get());
    ASSERT_TRUE(shop.Level.HasReference());
    ASSERT_TRUE(shop.BuyEvent.HasReference());
    ASSERT_TRUE(shop.Booster.HasReference());
    EXPECT_EQ(shop.Level.Member()->Model(), copy.get());
    EXPECT_EQ(shop.BuyEvent.Member()->Model(), copy.get());
    EXPECT_EQ(shop.Booster.Member()->Model(), copy.get());
    EXPECT_EQ(shop.Level.Member()->name(), "Level");
    EXPECT_EQ(shop.GetSourceGUID(), model->GUID());

    // Writes reach the copy only; the template keeps its values for the next item.
    int bought = 0;
    shop.BuyEvent.Invoked().Add([&] { ++bought; });
    shop.Level.SetValue(4);
    shop.Booster.SetValue(1.25);
    shop.BuyEvent.Invoke();
    EXPECT_EQ(bought, 1);
    // A second interface over the template itself reads the untouched zeros, which shows that the
    // clone shares no members with it.
    ShopInterface original(model);
    EXPECT_EQ(original.Level.Value(), 0);
    EXPECT_EQ(original.Booster.Value(), 0.0);
    EXPECT_EQ(shop.Level.Value(), 4);

    // Saved members are the level and the booster, under the template's member identifiers.
    const auto state = copy->GetState();
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(std::any_cast<int32_t>(state[0].data), 4);
    EXPECT_EQ(std::any_cast<double>(state[1].data), 1.25);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ShopInterfaceTest, AModelWithoutAMemberLeavesOnlyThatFieldEmpty) {
    std::unique_ptr<DataModel> copy = model->Clone();
    // Relies on the booster being the last member in the model file. Adding a member after it
    // there would make this test remove the wrong one.
    copy->_members.pop_back();  // the booster
    // The members were changed directly, behind the cache's back. Marking it dirty makes the next
    // lookup see the shorter list.
    copy->MembersCache().SetDirty(true);
    ShopInterface shop(copy.get());
    EXPECT_TRUE(shop.Level.HasReference());
    EXPECT_TRUE(shop.BuyEvent.HasReference());
    EXPECT_FALSE(shop.Booster.HasReference());
    // Exactly one error: the two fields that were found bind silently, and the missing one is
    // reported once. The message prints the hash as a signed decimal number.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "<b>DataModelInterface</b>: Can't restore reference to member with guid hash " +
                  std::to_string(static_cast<int32_t>(0x3AD98EA9)) +
                  " (brindle.MVVM.Runtime.Property`1[System.Double])");
}

TEST_F(ShopInterfaceTest, ReadAsAStoredFieldItFillsItsReferences) {
    // Forwards to the fixture's database, which returns the object it has already loaded. That is
    // why the model can be compared by pointer below.
    struct Resolver : engine::ReferenceResolver {
        engine::AssetDatabase* db;
        engine::Object* ResolveAsset(const std::string& ref) override { return db->Load(ref); }
    } resolver;
    resolver.db = assets.get();
    engine::ReadContext ctx("models/shop_speed.json", &resolver);
    ShopInterface shop;
    // The stored JSON names only the model. Level, BuyEvent and Booster are not in it and must be
    // bound from the model during the read.
    ASSERT_TRUE(engine::FieldCodec<ShopInterface>::Read(
        engine::Json::parse(R"({"_model": {"asset": "models/shop_item.json"}})"), shop, ctx));
    EXPECT_EQ(ctx.errorCount(), 0);
    EXPECT_EQ(shop.Model(), model);
    EXPECT_EQ(shop.Level.Member()->Model(), model);
    EXPECT_TRUE(shop.BuyEvent.HasReference());
}

TEST_F(ShopInterfaceTest, CommittedHeaderIsWhatTheGeneratorMakesOfTheModel) {
    brindle::mvvm::InterfaceGeneratorOptions options;
    options.className = "ShopInterface";
    options.nameSpace = "gravelrun";
    options.command =
        "gravelrun-edit generate-interface --model assets/models/shop_item.json --class "
        "ShopInterface --namespace gravelrun --out game/ui/shop_interface.h";
    // The comparison is of the whole text, so any change to the model or the generator that alters
    // the output requires the header to be generated again with these same options.
    const std::string generated = brindle::mvvm::GenerateInterfaceHeader(*model, options);
    const std::optional<std::string> committed = engine::ReadTextFile(kHeader);
    ASSERT_TRUE(committed.has_value());
    EXPECT_EQ(generated, *committed);

    // A fresh load of the same file generates the same bytes again.
    engine::AssetDatabase again(GRAVELRUN_SOURCE_DIR "/assets");
    // A separate database builds a separate object, as the pointer check confirms. Equal text then
    // shows that the output depends on the file's content and not on one particular instance.
    auto* reloaded = again.Load<DataModel>(kModelRef);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, model);
    EXPECT_EQ(brindle::mvvm::GenerateInterfaceHeader(*reloaded, options), generated);
}

}  // namespace
}  // namespace gravelrun::ui
