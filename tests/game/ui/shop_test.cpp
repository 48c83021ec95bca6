// The shop in a headless runtime with the tween engines running: prices from curves, buying with
// its bounce, pulse and buy event, the highest level, the reveal and the affordability colours, the
// fades around level loads and the race start, and the items' start-up with the save (twice, and
// with a button that comes first).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/race/tap_tic.h"
#include "game/ui/holder_data_model_init.h"
#include "game/ui/shop_base.h"
#include "game/ui/shop_data.h"
#include "game/ui/ui_module.h"
#include "game/ui/upgrade_effect.h"
#include "mvvm/member_kinds.h"
#include "packages/haptics.h"
#include "saving/data_model_save.h"
#include "scenes/world_graph_manager.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"
#include "ui/text_applicator.h"

namespace gravelrun {
namespace {

using brindle::WorldGraphManager;
using brindle::mvvm::DataModel;
using engine::packages::Haptics;

// Drives shop items, shop buttons and the level-flow events together in a simulated runtime and
// checks what a player would see and pay. SetUp builds the shared properties, the haptics service
// and one default item. Holder starts items against a save, and Button builds a view that reads
// the item, the money and the show and hide members. A button has nothing to sell until its item
// has started, so where a test needs a working shop it runs Holder first and Button second; the
// saved-level test turns that order round. Presses go through the engine's button into Buy, and
// Seconds lets the tweens play.
class ShopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        ui::RegisterTypes(engine::TypeRegistry::Instance());
        engine::RuntimeConfig cfg;
        // A 64th of a second is exact in binary, so adding up frame times brings no rounding error
        // into the timed checks. A wait of 0.1 s is 6.4 frames, so the checks in mid-tween compare
        // against ranges rather than exact values.
        cfg.fixedFrameStep = 1.0f / 64;
        harness = std::make_unique<engine::Harness>(std::string{}, cfg);
        harness->runtime().CreateScene("interface");
        brindle::tweening::Easing::FillAllEasingFunctions();
        brindle::tweening::TweenEngines::InitRuntimeEngines();
        // This state and the haptics singleton are reached statically and outlast a single test,
        // so both are reset before any component is added. The buy test expects a pulse count of
        // exactly 1, which a count left by an earlier test would break.
        WorldGraphManager::ResetState();
        Haptics::desktop().Reset();
        assets = std::make_unique<engine::AssetDatabase>(GRAVELRUN_SOURCE_DIR "/assets");
        itemTemplate = assets->Load<DataModel>("models/shop_item.json");
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to build
        // items from a null template.
        ASSERT_NE(itemTemplate, nullptr);
        money = Member<brindle::mvvm::IntProperty>();
        showShop = Member<brindle::mvvm::BoolProperty>();
        hideShop = Member<brindle::mvvm::VoidEvent>();
        hapticsOn = Member<brindle::mvvm::BoolProperty>();
        // Switched on before the service is bound to it, because the buy test counts the pulse
        // that a purchase gives.
        hapticsOn->SetValue(true);
        auto* services = engine::SceneObject::Create("Services");
        services->AddComponent<TapTic>()->_tapTic = brindle::mvvm::Property<bool>(hapticsOn);
        speed = Item("ShopSpeed", "shop-speed", 100, 1000, 10);
    }
    // The runtime goes first, while the items, members and saves its components point to still
    // exist. The items follow, and the saves and members are freed later with the fixture itself.
    // Clearing the items first would leave live components with references to destroyed items.
    void TearDown() override {
        harness.reset();
        items_.clear();
        WorldGraphManager::ResetState();
    }
    // Creates a free-standing model member of kind M and keeps it in members_ until the fixture is
    // destroyed. The returned raw pointer stays valid when the vector grows, since growth moves
    // the owning pointers and not the members. The cast back to M is sound because the object was
    // just made as an M.
    template <class M>
    M* Member() {
        members_.push_back(std::make_unique<M>());
        return static_cast<M*>(members_.back().get());
    }
    // An item whose price rises in a line from `price0` at level 0 to `price10` at level 10.
    ShopData* Item(const std::string& name, const std::string& guid, float price0, float price10,
                   int maxLevel) {
        auto item = std::make_unique<ShopData>();
        item->set_name(name);
        item->_guid = brindle::GUIDField(guid, "NO_ID", false);
        // Items share one loaded template; a started item gets its own clone of it, as the
        // start-up test checks with ClonedFrom.
        item->_modelSource.SetModel(itemTemplate);
        item->MaxLevel = maxLevel;
        // With 100 and 1000 a level costs 90 more than the one before: 100 at level 0, 190 at
        // level 1, 370 at level 3. The tests rely on these numbers.
        item->PriceCurve = engine::AnimationCurve::Linear(0, price0, 10, price10);
        // The booster grows by 2.5 / 10 = 0.25 a level. Quarters are exact in binary, so the tests
        // can compare 0.25 and 0.75 without a tolerance.
        item->BoosterCurve = engine::AnimationCurve::Linear(0, 0, 10, 2.5f);
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    // Initialises items the way the interface's holder does, against `save`.
    HolderDataModelInit* Holder(brindle::saving::DataModelSave* save,
                                std::vector<ShopData*> controllers) {
        auto* o = engine::SceneObject::Create("Holder");
        // Kept inactive while the save and the controllers are filled in. Activating the object is
        // what starts the items, so both fields must be set before that.
        o->SetActive(false);
        auto* h = o->AddComponent<HolderDataModelInit>();
        h->_save = engine::Ref<brindle::saving::DataModelSave>(save);
        for (ShopData* c : controllers) h->_controllers.emplace_back(c);
        o->SetActive(true);
        return h;
    }
    // A button laid out as the interface has it: the component on an always-active object, the
    // visual below it with the pressable button, the price and its background.
    ShopBase* Button(ShopData* item) {
        auto* root = engine::SceneObject::Create("Shop");
        // Inactive until the last reference is wired, so that the component doesn't wake up with
        // empty fields.
        root->SetActive(false);
        root->AddComponent<engine::RectTransform>();
        // The same concrete button class serves for any item passed in, including the capped one;
        // which item it sells is decided by _shopData below.
        auto* shop = root->AddComponent<ShopSpeed>();
        auto* visual = engine::SceneObject::CreateChild("Visual", root);
        auto* press = engine::SceneObject::CreateChild("Button", visual);
        press->AddComponent<engine::Image>();
        press->AddComponent<engine::Button>();
        auto* bg = engine::SceneObject::CreateChild("PriceBG", visual);
        auto* price = engine::SceneObject::CreateChild("Price", bg);
        auto* level = engine::SceneObject::CreateChild("Level", visual);
        auto* levelText = level->AddComponent<engine::Text>();
        levelText->set_text("lv {level}");
        auto* levelApplicator = level->AddComponent<brindle::mvvm::TextApplicator>();
        levelApplicator->_text = engine::Ref<engine::Text>(levelText);
        // The token has to match the one in the label text above, so that the part is replaced by
        // the level: "lv {level}" becomes "lv 0".
        levelApplicator->_textParts.push_back({{}, "{level}", false, 0});
        shop->_showShop = brindle::mvvm::Property<bool>(showShop);
        shop->_allVisual = engine::Ref<engine::SceneObject>(visual);
        shop->_hideShop = brindle::mvvm::Event<>(hideShop);
        shop->_shopData = engine::Ref<ShopData>(item);
        shop->_money = brindle::mvvm::Property<int32_t>(money);
        shop->_canvasGroup =
            engine::Ref<engine::CanvasGroup>(root->AddComponent<engine::CanvasGroup>());
        shop->_priceBG = engine::Ref<engine::Image>(bg->AddComponent<engine::Image>());
        shop->_canvasGroupBG =
            engine::Ref<engine::CanvasGroup>(bg->AddComponent<engine::CanvasGroup>());
        shop->_priceText = engine::Ref<engine::Text>(price->AddComponent<engine::Text>());
        // A Transform and not the button component, because the bounce scales it. PressOf goes
        // from here back to the pressable button on the same object.
        shop->_button = engine::Ref<engine::Transform>(press->transform());
        shop->_bounceCurve =
            engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});  // out and back
        shop->_levelText = engine::Ref<brindle::mvvm::TextApplicator>(levelApplicator);
        // What the button's response does in content.
        press->GetComponent<engine::Button>()->onClick().Add(static_cast<ShopBase*>(shop),
                                                             &ShopBase::Buy);
        root->SetActive(true);
        harness->Step();  // the scene's first frame
        return shop;
    }
    // Finds the engine button through the bounced transform. Pressing it tests the whole path,
    // including a refusal when the button isn't interactable, which a direct call to Buy would
    // bypass.
    static engine::Button* PressOf(ShopBase* shop) {
        return shop->_button->sceneObject()->GetComponent<engine::Button>();
    }
    static const std::string& PriceText(ShopBase* shop) { return shop->_priceText->text(); }
    // Raises both level-flow notifications in their normal order without loading a scene. Both
    // arguments are null, so listeners used in these tests have to cope with that.
    static void LevelLoad() {
        WorldGraphManager::Level().NotifyBeforeLoad(nullptr, nullptr);
        WorldGraphManager::Level().NotifyAfterLoad(nullptr, nullptr);
    }
    void Seconds(float s) { harness->StepSeconds(s); }
    // Gives a save in its default state, as on a first launch. LoadDefault runs before a holder
    // sees the save, and the caller's vector owns it because the holder is handed just a raw
    // pointer.
    static brindle::saving::DataModelSave* EmptySave(
        std::vector<std::unique_ptr<brindle::saving::DataModelSave>>& owner) {
        owner.push_back(std::make_unique<brindle::saving::DataModelSave>());
        owner.back()->LoadDefault();
        return owner.back().get();
    }

    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<engine::AssetDatabase> assets;
    DataModel* itemTemplate = nullptr;
    // These four point into members_, which owns the objects. One money property and one pair of
    // show and hide members serve all buttons in a test.
    brindle::mvvm::IntProperty* money = nullptr;
    brindle::mvvm::BoolProperty* showShop = nullptr;
    brindle::mvvm::VoidEvent* hideShop = nullptr;
    brindle::mvvm::BoolProperty* hapticsOn = nullptr;
    // Points into items_, so it dangles once TearDown has cleared that vector.
    ShopData* speed = nullptr;
    // A list rather than one save, because the saved-level test plays two sessions with a save for
    // each.
    std::vector<std::unique_ptr<brindle::saving::DataModelSave>> saves;

  private:
    std::vector<std::unique_ptr<brindle::mvvm::DataModelMember>> members_;
    std::vector<std::unique_ptr<ShopData>> items_;
};

TEST_F(ShopTest, PriceIsTheWholePartOfTheCurveAndBoosterTheCurveItself) {
    ShopData item;
    item.BoosterCurve = engine::AnimationCurve::Linear(0, 1, 10, 1.4f);
    // The price drops the fraction towards zero, so -3.7 gives -3 where rounding down would give
    // -4. A curve value of 3e9 doesn't fit a 32-bit int and is held at 2147483647 instead of
    // overflowing.
    struct Case {
        float curve;
        int price;
    } cases[] = {{12.9f, 12}, {12.0f, 12}, {0.99f, 0}, {-3.7f, -3}, {3e9f, 2147483647}};
    for (const Case& c : cases) {
        // The curve is flat from 0 to 100, so the level passed to Price, here 7, has no influence
        // on the result.
        item.PriceCurve = engine::AnimationCurve::Constant(0, 100, c.curve);
        EXPECT_EQ(item.Price(7), c.price) << c.curve;
    }
    // Halfway along the line from 1 to 1.4 is 1.2. The tolerance is needed because 1.4f isn't
    // exact in binary.
    EXPECT_NEAR(item.Booster(5), 1.2, 1e-6);
}

TEST_F(ShopTest, BuyingWithExactMoneyPaysRaisesTheLevelBouncesAndTellsEveryone) {
    Holder(EmptySave(saves), {speed});
    // Exactly the price at level 0, which shows that the comparison with the price includes
    // equality.
    money->SetValue(100);
    ShopBase* shop = Button(speed);
    ShopInterface* item = speed->Interface();
    int bought = 0;
    item->BuyEvent.Invoked().Add([&] { ++bought; });
    EXPECT_EQ(PriceText(shop), "100");
    EXPECT_EQ(shop->_levelText->Text(), "lv 0");

    PressOf(shop)->Press();
    EXPECT_EQ(money->Value(), 0);
    EXPECT_EQ(item->Level.Value(), 1);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(Haptics::desktop().pulseCount(), 1);
    // The label follows the new level at once: 100 + 90 = 190.
    EXPECT_EQ(PriceText(shop), "190");
    EXPECT_EQ(shop->_levelText->Text(), "lv 1");
    EXPECT_DOUBLE_EQ(item->Booster.Value(), 0.25);  // recomputed at once, for the next race
    // 0.1 s lands inside the bounce, so the scale must be clearly above 1. After 0.3 s in total
    // the curve is back at 0 and the scale back at 1.
    Seconds(0.1f);
    EXPECT_GT(shop->_button->localScale().x, 1.1f);  // the bounce, out and back
    Seconds(0.2f);
    EXPECT_NEAR(shop->_button->localScale().x, 1.0f, 1e-4f);

    PressOf(shop)->Press();  // 0 < 190: nothing at all
    EXPECT_EQ(money->Value(), 0);
    EXPECT_EQ(item->Level.Value(), 1);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(Haptics::desktop().pulseCount(), 1);
}

TEST_F(ShopTest, AtTheHighestLevelTheButtonShowsMaxAndTakesNoPresses) {
    // A flat price of 10 and a top level of 2, so two presses use up all levels and cost 20 of the
    // 1000.
    ShopData* capped = Item("ShopMoney", "shop-money", 10, 10, 2);
    Holder(EmptySave(saves), {capped});
    money->SetValue(1000);
    ShopBase* shop = Button(capped);
    PressOf(shop)->Press();
    PressOf(shop)->Press();
    EXPECT_EQ(capped->Interface()->Level.Value(), 2);
    EXPECT_EQ(money->Value(), 980);
    EXPECT_EQ(PriceText(shop), "max");
    EXPECT_FALSE(PressOf(shop)->interactable());
    PressOf(shop)->Press();  // refused by the button: no money paid for nothing
    EXPECT_EQ(money->Value(), 980);

    shop->Buy();  // the purchase itself, called directly, still pays and keeps the level
    EXPECT_EQ(money->Value(), 970);
    EXPECT_EQ(capped->Interface()->Level.Value(), 2);
}

TEST_F(ShopTest, RevealedOnceAffordableAndColouredByTheMoneyOnlyWhileShown) {
    Holder(EmptySave(saves), {speed});
    // 40 is below the first price of 100, so the visual starts hidden.
    money->SetValue(40);
    ShopBase* shop = Button(speed);
    EXPECT_FALSE(shop->_allVisual->activeSelf());
    money->SetValue(150);
    EXPECT_FALSE(shop->_allVisual->activeSelf());  // revealed at the next check, not mid-race
    // The level load runs the check that the change of money alone didn't: 150 covers the price of
    // 100. The result is stored in showShop, which is why dropping to 0 afterwards doesn't hide
    // the shop again.
    LevelLoad();
    EXPECT_TRUE(showShop->Value());
    EXPECT_TRUE(shop->_allVisual->activeSelf());
    money->SetValue(0);
    EXPECT_TRUE(shop->_allVisual->activeSelf());  // once revealed, always

    const engine::Color white{1, 1, 1, 1};
    EXPECT_EQ(shop->_priceBG->color(), shop->_noMoneyColor);
    EXPECT_FLOAT_EQ(shop->_canvasGroupBG->alpha(), 0.5f);
    // Having exactly the price counts as affordable: the background turns white and its alpha goes
    // from 0.5 back to 1.
    money->SetValue(100);
    EXPECT_EQ(shop->_priceBG->color(), white);
    EXPECT_FLOAT_EQ(shop->_canvasGroupBG->alpha(), 1.0f);

    hideShop->Invoke();  // the race starts
    // 5 is well below 100 and would bring back the no-money colour if the button still reacted to
    // money.
    money->SetValue(5);  // faded out: no recolouring
    EXPECT_EQ(shop->_priceBG->color(), white);
}

TEST_F(ShopTest, FadesInBeforeEveryLevelLoadAndOutAtTheRaceStart) {
    Holder(EmptySave(saves), {speed});
    // More than the first price, so the shop is visible from the start and its fade-in can be
    // watched.
    money->SetValue(500);
    ShopBase* shop = Button(speed);
    engine::CanvasGroup* group = shop->_canvasGroup.get();
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    hideShop->Invoke();
    // Input is cut off as soon as the event is raised, before a single frame of the fade has run,
    // so a late tap can't buy during the fade.
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(group->interactable());
    Seconds(0.1f);
    EXPECT_GT(group->alpha(), 0);
    EXPECT_LT(group->alpha(), 1);
    // Together with the 0.1 s above this makes 0.25 s, by which time the fade has ended.
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(group->alpha(), 0);

    shop->sceneObject()->SetActive(false);  // level-flow listeners stay while disabled
    LevelLoad();
    // Input comes back at once while the alpha still has to climb. The fade then finishes although
    // the shop's object is inactive.
    EXPECT_TRUE(group->interactable());
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
}

TEST_F(ShopTest, ItemsStartOnceUnderTheirGUIDAndASecondStartChangesNothing) {
    brindle::saving::DataModelSave* save = EmptySave(saves);
    ShopData* control = Item("ShopControl", "shop-control", 50, 500, 10);
    Holder(save, {speed, control});
    DataModel* model = speed->Interface()->Model();
    EXPECT_EQ(model->GUID(), "shop-speed");
    EXPECT_EQ(model->name(), "ShopSpeed");
    EXPECT_TRUE(model->ClonedFrom(itemTemplate));
    // Changed after the start and not written to the save, so a second start that reloaded the
    // item would show up as a level other than 4.
    speed->Interface()->Level.SetValue(4);

    Holder(save, {speed, control});  // a second holder, or the same one created anew
    EXPECT_EQ(speed->Interface()->Model(), model);
    EXPECT_EQ(speed->Interface()->Level.Value(), 4);  // not rolled back to the save
    // Two entries, one for each item: the second holder registered nothing twice.
    EXPECT_EQ(save->RuntimeModels().Count(), 2u);
    EXPECT_NO_THROW(save->Serialize());

    // Another item under a GUID already saved is refused, and the save still works.
    ShopData* twin = Item("Twin", "shop-speed", 1, 1, 1);
    // Cleared so that the error found below can come only from starting the twin.
    harness->ClearLogs();
    Holder(save, {twin});
    EXPECT_TRUE(harness->HasLog(engine::LogType::Error, "shop-speed"));
    EXPECT_EQ(save->RuntimeModels().Count(), 2u);
    EXPECT_NO_THROW(save->Serialize());
}

TEST_F(ShopTest, AButtonEnabledBeforeItsItemWaitsAndShowsTheSavedLevel) {
    // A first session buys up to level 3 and saves.
    brindle::saving::DataModelSave* first = EmptySave(saves);
    Holder(first, {speed});
    speed->Interface()->Level.SetValue(3);
    // Taken as a separate value, so the next session depends on the saved entries and not on the
    // first item or its save.
    const auto entries = first->Serialize();

    // The next session: a fresh item, the button before the holder.
    ShopData* again = Item("ShopSpeed", "shop-speed", 100, 1000, 10);
    money->SetValue(10000);
    ShopBase* shop = Button(again);
    EXPECT_FALSE(shop->Ready());
    EXPECT_FALSE(shop->_allVisual->activeSelf());
    PressOf(shop)->Press();  // nothing to buy yet, and no crash
    EXPECT_EQ(money->Value(), 10000);

    saves.push_back(std::make_unique<brindle::saving::DataModelSave>());
    // The entries go in before the holder starts the item, because the item picks up its level
    // from the save at that moment. LoadDefault isn't called here, as this save has data.
    saves.back()->Deserialize(entries);
    Holder(saves.back().get(), {again});
    ASSERT_TRUE(shop->Ready());
    EXPECT_EQ(shop->Level(), 3);
    // Level 3 costs 100 + 3 * 90 = 370, and the booster below is 3 * 0.25 = 0.75. The button
    // catches up by itself once its item starts.
    EXPECT_EQ(PriceText(shop), "370");
    EXPECT_TRUE(shop->_allVisual->activeSelf());
    EXPECT_DOUBLE_EQ(again->Interface()->Booster.Value(), 0.75);
}

TEST_F(ShopTest, TheUpgradeEffectFollowsTheBooster) {
    auto* effect = Member<brindle::mvvm::DoubleProperty>();
    auto* o = engine::SceneObject::Create("Effect");
    o->SetActive(false);
    auto* e = o->AddComponent<UpgradeEffect>();
    e->_shopData = engine::Ref<ShopData>(speed);
    e->_effect = brindle::mvvm::Property<double>(effect);
    // The effect has to wait for the item just as a button does. It then writes 0 at level 0 and
    // 0.25 after one purchase.
    o->SetActive(true);  // before the item exists
    Holder(EmptySave(saves), {speed});
    money->SetValue(100);
    ShopBase* shop = Button(speed);
    EXPECT_DOUBLE_EQ(effect->Value(), 0);
    PressOf(shop)->Press();
    EXPECT_DOUBLE_EQ(effect->Value(), 0.25);
}

}  // namespace
}  // namespace gravelrun
