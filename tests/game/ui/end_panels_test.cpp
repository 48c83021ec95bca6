// The game's interface scene run headless: the end panels pay, show and report each level's first
// end only, become idle at every level load and take one press; the level strip shows the group of
// the current level; the analytics reports come in the level flow's order. Also the money and
// place texts every display uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/input/joystick.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_module.h"
#include "game/race/race_module.h"
#include "game/ui/end_panels.h"
#include "game/ui/level_ui.h"
#include "game/ui/money_text.h"
#include "game/ui/money_ui.h"
#include "game/ui/ui_module.h"
#include "game/ui/win_panel.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "packages/analytics.h"
#include "packages/haptics.h"
#include "packages/packages_module.h"
#include "saving/saving_module.h"
#include "scenes/scenes_module.h"
#include "scenes/world_graph_manager.h"
#include "support/tween_builders.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"

namespace gravelrun {
namespace {

using brindle::mvvm::BoolEvent;
using brindle::mvvm::IntProperty;
using brindle::mvvm::VoidEvent;

TEST(MoneyTextTest, ShortMoneyKeepsTheFiguresAsWrittenAndTheSignApart) {
    // Figures are cut, not rounded: 1999 gives 1.9k, and 999999 stays 999.9k where rounding would
    // print 1000.0k. One decimal is kept from a thousand up, while smaller amounts such as 950
    // print whole. The lowest 32-bit value is in the table because its magnitude, 2147483648, does
    // not fit back into a signed 32-bit integer, so dropping the sign needs the wider type.
    const std::vector<std::pair<int64_t, const char*>> cases = {
        {0, "0"},
        {7, "7"},
        {42, "42"},
        {950, "950"},
        {1000, "1.0k"},
        {1050, "1.0k"},
        {1999, "1.9k"},
        {12345, "12.3k"},
        {999999, "999.9k"},
        {1500000, "1.5m"},
        {12345678, "12.3m"},
        {123456789, "123.4m"},
        {2147483647, "2.1g"},
        {-5, "-5"},
        {-1234, "-1.2k"},
        {-123, "-123"},
        {-999999, "-999.9k"},
        {-2147483648LL, "-2.1g"},
        {99999999999LL, "max"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(GetShortMoneyType(count), text) << count;
}

TEST(MoneyTextTest, PlacesReadAsEnglishOrdinals) {
    // The last two digits decide before the last one does: 11, 12 and 13 take "th", and so do 111
    // and 112, while 21, 22 and 101 follow their final digit. Comparing the whole number with 11
    // to 13 would pass the small cases and fail at 111.
    const std::vector<std::pair<int64_t, const char*>> cases = {
        {1, "1st"},   {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},
        {11, "11th"}, {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},
        {23, "23rd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(EnglishOrdinal(n), text) << n;
}

TEST(WinPanelRewardTest, PlaceBonusAndAwardsPayAsTabled) {
    struct Case {
        int rate, bonus, awards;
        int64_t place, total;
    };
    // Each total is 50 per award, plus the place reward once, plus the place reward again for each
    // bonus step. In the table the place reward falls by 45 a place, from 455 for first through
    // 365 for third to 50 for tenth, and stays at 50 beyond that.
    const std::vector<Case> cases = {
        {3, 5, 2, 365, 100 + 365 + 1825},  // the worked example: 2290
        {1, 10, 1, 455, 50 + 455 + 4550},
        {10, 1, 0, 50, 100},
        {12, 2, 0, 50, 150},  // outside the top ten still pays the lowest place reward
        {40, 1, 3, 50, 250},
    };
    for (const Case& c : cases) {
        const WinReward r = WinPanel::Reward(c.rate, c.bonus, c.awards);
        EXPECT_EQ(r.place, c.place) << c.rate;
        EXPECT_EQ(r.total, c.total) << c.rate;
    }
}

// Records the reports in order.
struct RecordingAnalytics final : engine::packages::IAnalyticsService {
    std::vector<std::string> reports;
    void GameplayStarted() override { reports.push_back("gameplay_started"); }
    // The level is kept inside the entry, so a test can tell a retry of level 1 from the start of
    // level 2.
    void LevelStarted(const std::string& level) override {
        reports.push_back("level_started " + level);
    }
    void LevelCompleted() override { reports.push_back("level_completed"); }
    void LevelFailed() override { reports.push_back("level_failed"); }
};

class InterfaceSceneTest : public ::testing::Test {
  protected:
    // A failed ASSERT in here ends the setup and makes GoogleTest skip the test body, so the tests
    // use the panels and members found below without checking them for null.
    void SetUp() override {
        // The recorder goes in before the scene exists, because the interface reports
        // gameplay_started as it comes up; installed later, it would miss that first entry.
        engine::packages::Analytics::SetService(&analytics);
        engine::packages::Haptics::desktop().Reset();
        engine::RuntimeConfig config;
        config.fixedFrameStep = 0.02f;
        harness = std::make_unique<engine::Harness>(GRAVELRUN_SOURCE_DIR "/assets", config);
        engine::TypeRegistry& reg = engine::TypeRegistry::Instance();
        engine::physics::RegisterTypes(reg);
        engine::audio::RegisterTypes(reg);
        engine::rendering::RegisterTypes(reg);
        engine::input::RegisterTypes(reg);
        engine::ui::RegisterTypes(reg);
        engine::packages::RegisterTypes(reg);
        brindle::scenes::RegisterTypes(reg);
        brindle::saving::RegisterTypes(reg);  // the shop's holder saves its items
        race::RegisterTypes(reg);
        ui::RegisterTypes(reg);
        test_support::StartTweenEngines();
        ASSERT_TRUE(rt().LoadBuildSettings());
        scene = rt().CreateScene("interface");
        ASSERT_TRUE(engine::PopulateSceneFromFile(*scene, "scenes/interface.json"));
        // Two frames let the scene's components start before they are looked up. A scene that logs
        // an error while starting fails on the next line, with the logged texts in the failure
        // message.
        harness->Step(2);
        EXPECT_EQ(Errors(), 0) << ErrorText();

        panels = rt().FindFirst<EndPanels>();
        ASSERT_NE(panels, nullptr);
        // EndPanels holds this panel through a more general type. The cast checks that the scene
        // really has a WinPanel there and gives the tests access to its labels.
        win = dynamic_cast<WinPanel*>(panels->_winPanel.get());
        lose = panels->_losePanel.get();
        ASSERT_NE(win, nullptr);
        ASSERT_NE(lose, nullptr);
        money = Member<IntProperty>("models/wallet.json#money");
        rate = Member<IntProperty>("models/race.json#rate");
        bonus = Member<IntProperty>("models/race.json#bonus");
        awards = Member<IntProperty>("models/race.json#punchedCount");
        levelNumber = Member<IntProperty>("models/progress.json#currentLevelNumber");
        takeRate = Member<VoidEvent>("models/race.json#takeRate");
        levelEnd = Member<BoolEvent>("models/race.json#levelEnd");
        // Member() gives null for an asset of another kind, so this one check covers every
        // reference loaded above.
        ASSERT_TRUE(money && rate && bonus && awards && levelNumber && takeRate && levelEnd);
        // The listener writes into the fixture, so it must not outlive speedSetUps. TearDown keeps
        // to that by ending the harness while the fixture's members are still alive.
        Member<BoolEvent>("models/race.json#speedSetUp")->GenericInvoked().Add([this](bool top) {
            speedSetUps.push_back(top);
        });
    }

    void TearDown() override {
        // The harness goes first, while the recorder is still installed, so a report made during
        // shutdown has somewhere to go. Clearing the service afterwards keeps the static Analytics
        // from pointing at a recorder that dies with this fixture.
        harness.reset();
        engine::packages::Analytics::SetService(nullptr);
    }

    template <class T>
    T* Member(const std::string& ref) {
        // A reference is the model file, then # and the member's id. The pointer cast gives null
        // instead of throwing when the asset has a different type.
        return dynamic_cast<T*>(rt().assets().Load<engine::DataAsset>(ref));
    }

    engine::Runtime& rt() { return harness->runtime(); }
    int Errors() const {
        return harness->CountLogs(engine::LogType::Error) +
               harness->CountLogs(engine::LogType::Exception);
    }
    std::string ErrorText() const {
        std::string s;
        for (const auto& l : harness->logs())
            if (l.type == engine::LogType::Error || l.type == engine::LogType::Exception)
                s += l.text + "\n";
        return s;
    }
    // The level flow's after-load step, as a level load ends with it.
    void LevelLoaded() {
        // No level is loaded here: the event is raised by hand, with null for its first two
        // arguments, and its listeners in the scene react as after a real load. The tests rely on
        // this to hide the panels, show the level strip and report a level start.
        brindle::WorldGraphManager::Level().AfterLoad.Invoke(nullptr, nullptr, scene);
    }

    // The order matters. Place and awards are written before takeRate, which freezes the place,
    // and the bonus has to be set before levelEnd, because the reward is worked out and paid
    // during that call.
    void Finish(int place, int withBonus, int withAwards) {
        awards->SetValue(withAwards);
        rate->SetValue(place);
        takeRate->Invoke();
        bonus->SetValue(withBonus);
        levelEnd->Invoke(true);
    }
    engine::Text* Label(const engine::Ref<engine::Text>& ref) { return ref.get(); }

    RecordingAnalytics analytics;
    std::unique_ptr<engine::Harness> harness;
    engine::Scene* scene = nullptr;
    EndPanels* panels = nullptr;
    WinPanel* win = nullptr;
    Panel* lose = nullptr;
    IntProperty *money = nullptr, *rate = nullptr, *bonus = nullptr, *awards = nullptr,
                *levelNumber = nullptr;
    // One entry per speedSetUp event, true for a finish in the top ten. An empty list therefore
    // means that no finish was passed on at all.
    std::vector<bool> speedSetUps;
    VoidEvent* takeRate = nullptr;
    BoolEvent* levelEnd = nullptr;
};

TEST_F(InterfaceSceneTest, AFinishInTheTopTenPaysShowsTheMedalCountsUpAndReportsOnce) {
    EXPECT_FALSE(win->IsShown());
    money->SetValue(1000);
    // Drops the gameplay_started entry from the setup, so the comparison below sees the reports of
    // this race alone.
    analytics.reports.clear();
    // The place freezes at the finish: a bot passing afterwards changes nothing.
    awards->SetValue(2);
    rate->SetValue(3);
    takeRate->Invoke();
    rate->SetValue(4);
    bonus->SetValue(5);
    levelEnd->Invoke(true);

    EXPECT_TRUE(win->IsShown());
    EXPECT_FALSE(lose->IsShown());
    // Paid for the frozen place 3, not for the 4 written since: 2 * 50 + 365 + 5 * 365 = 2290.
    EXPECT_EQ(money->Value(), 1000 + 2290);
    EXPECT_EQ(win->lastTotal(), 2290);
    EXPECT_EQ(speedSetUps, std::vector<bool>{true});  // a top-ten finish: the bots' fastest
    EXPECT_TRUE(win->_medal->sceneObject()->activeSelf());
    EXPECT_FALSE(win->_podium->sceneObject()->activeSelf());
    EXPECT_EQ(win->_rateNumberText->text(), "3rd");
    EXPECT_EQ(win->_rateText->text(), "365");
    EXPECT_EQ(win->_goldNumberText->text(), "x5");
    // 5 * 365 = 1825, cut to one decimal by the short money form.
    EXPECT_EQ(win->_goldText->text(), "1.8k");
    EXPECT_EQ(win->_punchText->text(), "100");
    // The wallet already holds the whole sum while this label still reads 0: the count-up is
    // display and pays nothing further.
    EXPECT_EQ(win->_rewardText->text(), "0");
    EXPECT_EQ(analytics.reports, std::vector<std::string>{"level_completed"});

    // A second end in the same level (a crash after the line, a cheat) shows and pays nothing.
    levelEnd->Invoke(false);
    EXPECT_TRUE(win->IsShown());
    EXPECT_FALSE(lose->IsShown());
    EXPECT_EQ(money->Value(), 3290);
    EXPECT_EQ(analytics.reports.size(), 1u);

    // The coins count up after 1.5 s of real time, over the animation time.
    harness->StepSeconds(1.4f);
    EXPECT_EQ(win->_rewardText->text(), "0");
    // With 1.4 s already gone, this reaches 1.8 s plus the animation time, which is 0.3 s past the
    // end of a count that starts at 1.5 s.
    harness->StepSeconds(win->_animTime + 0.4f);
    EXPECT_EQ(win->_rewardText->text(), "2.2k");
    EXPECT_TRUE(win->countDone());
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(InterfaceSceneTest, AFinishOutsideTheTopTenPaysThePodiumFormAndCountsAsFailed) {
    money->SetValue(0);
    analytics.reports.clear();
    Finish(12, 2, 0);
    EXPECT_TRUE(win->IsShown());
    // The win panel also serves a finish outside the top ten, so its being shown does not mean a
    // win. The isWin flag, the podium in place of the medal, and the report tell the two apart.
    EXPECT_FALSE(win->isWin);
    // Place 12 earns the lowest reward, 50, and bonus 2 adds it twice more: 50 + 2 * 50 = 150.
    EXPECT_EQ(money->Value(), 150);
    EXPECT_EQ(speedSetUps, std::vector<bool>{false});
    EXPECT_FALSE(win->_medal->sceneObject()->activeSelf());
    EXPECT_TRUE(win->_podium->sceneObject()->activeSelf());
    EXPECT_TRUE(win->_loseText->activeSelf());
    EXPECT_FALSE(win->_winText->activeSelf());
    EXPECT_EQ(win->_rateNumberText->text(), "12th");
    EXPECT_EQ(analytics.reports, std::vector<std::string>{"level_failed"});
}

TEST_F(InterfaceSceneTest, ACrashShowsTheLosePanelPaysNothingAndEveryLoadMakesThePanelsIdle) {
    money->SetValue(500);
    analytics.reports.clear();
    rate->SetValue(5);
    // A crash comes without takeRate, so the end itself has to fix the place; _fixedRate is
    // expected to hold the 5 written just before.
    levelEnd->Invoke(false);
    EXPECT_TRUE(lose->IsShown());
    EXPECT_FALSE(win->IsShown());
    EXPECT_EQ(money->Value(), 500);
    EXPECT_TRUE(speedSetUps.empty());  // only a finish feeds the tuning
    EXPECT_EQ(panels->_fixedRate, 5);
    EXPECT_EQ(analytics.reports, std::vector<std::string>{"level_failed"});

    // Any level load (not only a reload) hides the panels, and the next race's end shows again.
    LevelLoaded();
    EXPECT_FALSE(lose->IsShown());
    EXPECT_FALSE(panels->_panelShowed);
    // First place with bonus 2 and no awards pays 455 + 2 * 455 = 1365 on top of the untouched
    // 500. The panel can show because the load cleared _panelShowed; otherwise this would count as
    // a second end of the same level and be ignored.
    Finish(1, 2, 0);
    EXPECT_TRUE(win->IsShown());
    EXPECT_EQ(money->Value(), 500 + 455 * 3);
}

TEST_F(InterfaceSceneTest, ThePanelButtonTakesOnePressPerShowing) {
    engine::packages::DesktopHaptics& haptics = engine::packages::Haptics::desktop();
    rate->SetValue(5);
    levelEnd->Invoke(false);
    engine::Button* button = lose->ContinueButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsInteractable());
    const int before = haptics.pulseCount();
    // No level flow runs here: a press that reaches it fails for want of a level manager.
    EXPECT_ANY_THROW(lose->OnButtonClick());
    // The handler must pulse and disable the button before it asks for the level, since that
    // request throws and both effects still have to be there afterwards.
    EXPECT_EQ(haptics.pulseCount(), before + 1);  // the press is felt
    EXPECT_FALSE(button->IsInteractable());
    // This call goes straight to the handler, past the disabled button, so the handler itself has
    // to refuse the second press.
    EXPECT_NO_THROW(lose->OnButtonClick());  // while the level loads: nothing
    EXPECT_EQ(haptics.pulseCount(), before + 1);
    // The next showing takes a press again.
    LevelLoaded();
    rate->SetValue(5);
    levelEnd->Invoke(false);
    EXPECT_TRUE(button->IsInteractable());
    // Pressing the button itself must reach the same handler: it throws again and adds the second
    // pulse.
    EXPECT_ANY_THROW(button->Press());
    EXPECT_EQ(haptics.pulseCount(), before + 2);
}

// A finger still held when the race ends, by a finish or a crash, leaves no joystick drawn (the
// interface draws the enabled, held ones) and no steering under the panel.
TEST_F(InterfaceSceneTest, TheRaceEndLetsGoOfAHeldJoystick) {
    engine::Input::Reset();
    const engine::ListenerToken input = engine::AttachInput(rt());
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        // Makes the panels idle for the second pass; without it the crash would be a second end in
        // the same level and the lose panel would stay hidden.
        LevelLoaded();
        auto* joystick =
            engine::SceneObject::Create("Joystick")->AddComponent<engine::FloatingJoystick>();
        // The drag from x 640 to 700 is what makes Horizontal() positive. Each injected event gets
        // its own step, so the input phase handles it before the next one arrives.
        engine::InputInjector::PointerDown({640, 100});
        harness->Step(1);
        engine::InputInjector::PointerMove({700, 100});
        harness->Step(1);
        ASSERT_TRUE(joystick->isActive());
        ASSERT_GT(joystick->Horizontal(), 0);
        rate->SetValue(5);
        levelEnd->Invoke(finished);
        harness->Step(1);
        EXPECT_TRUE(finished ? win->IsShown() : lose->IsShown());
        // The finger is still down at this point, as the pointer is lifted after these checks. The
        // race end alone must have released the joystick.
        EXPECT_FALSE(joystick->isActive());
        EXPECT_EQ(joystick->Horizontal(), 0);
        const auto& drawn = engine::FloatingJoystick::enabledJoysticks();
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), joystick), drawn.end());
        // Lifts the pointer so that the next pass begins with a fresh press on its own joystick.
        engine::InputInjector::PointerUp({700, 100});
        harness->Step(1);
        engine::Object::Destroy(joystick->sceneObject());
    }
    // The input callback was attached by this test, so the test takes it off again; the reset then
    // clears the static input state for whichever test runs next.
    rt().RemovePhaseCallback(engine::Phase::Input, input);
    engine::Input::Reset();
}

TEST_F(InterfaceSceneTest, TheLevelStripShowsTheGroupOfTheCurrentLevelAndAlternatesItsEnds) {
    LevelUI* strip = rt().FindFirst<LevelUI>();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->_levelIcons.size(), 5u);
    ASSERT_EQ(strip->_levelSprites.size(), 2u);
    // Writes the strip as one line, such as "1* 2 3 4 5 ", with a star after an outlined number. A
    // space follows each icon, which is why the expected texts end in one.
    auto numbers = [&] {
        std::string s;
        for (const auto& icon : strip->_levelIcons) {
            s += icon->_levelText->text();
            if (icon->_outline->enabled()) s += "*";
            s += " ";
        }
        return s;
    };
    // A disabled image reads as null, so a sprite still assigned to a hidden end piece does not
    // count as shown.
    auto end = [&](size_t i) {
        const engine::Image* prev = strip->_levelIcons[i]->_levelPrev.get();
        return prev->enabled() ? prev->sprite() : nullptr;
    };
    engine::Sprite* a = strip->_levelSprites[0].get();
    engine::Sprite* b = strip->_levelSprites[1].get();

    // The level flow counts completed levels: 0 is the first level, shown as level 1.
    levelNumber->SetValue(0);
    EXPECT_EQ(strip->_levelsText[0]->text(), "level 1");
    EXPECT_EQ(numbers(), "1* 2 3 4 5 ");
    levelNumber->SetValue(4);
    EXPECT_EQ(numbers(), "1 2 3 4 5* ");
    EXPECT_EQ(end(0), a);
    EXPECT_EQ(end(4), b);
    EXPECT_EQ(end(2), nullptr);
    // Five completed levels make level 6 the current one, the first of the next group of five; at
    // 4 the current level was still the last icon of the first group.
    levelNumber->SetValue(5);
    EXPECT_EQ(strip->_levelsText[0]->text(), "level 6");
    EXPECT_EQ(numbers(), "6* 7 8 9 10 ");
    // The end sprites have swapped: the one that closed levels 1 to 5 now opens 6 to 10.
    EXPECT_EQ(end(0), b);
    EXPECT_EQ(end(4), a);

    // Hidden at the race's start, shown again by the next level load.
    engine::CanvasGroup* group = strip->_canvasGroup.get();
    Member<VoidEvent>("models/race.json#hideShop")->Invoke();
    EXPECT_EQ(group->alpha(), 0);
    LevelLoaded();
    EXPECT_EQ(group->alpha(), 1);
}

TEST_F(InterfaceSceneTest, MoneyShowsItsShortFormAndAnalyticsFollowTheLevelFlow) {
    MoneyUI* display = rt().FindFirst<MoneyUI>();
    ASSERT_NE(display, nullptr);
    money->SetValue(12345);
    EXPECT_EQ(display->_moneyText->text(), display->_text + "12.3k");

    // Up with the scene: gameplay started. Then one level started per load, numbered as
    // players count, and one result per race end.
    ASSERT_FALSE(analytics.reports.empty());
    EXPECT_EQ(analytics.reports.front(), "gameplay_started");
    analytics.reports.clear();
    // The number has to be set before the load, because the start report takes it at that moment,
    // plus one: 0 is reported as level 1.
    levelNumber->SetValue(0);
    LevelLoaded();
    Finish(12, 1, 0);
    LevelLoaded();  // retried: the same number again
    // This finish is reported because the load before it made the panels idle; two finishes in a
    // row without a load would give one result.
    Finish(2, 1, 0);
    levelNumber->SetValue(1);
    LevelLoaded();
    EXPECT_EQ(analytics.reports,
              (std::vector<std::string>{"level_started 1", "level_failed", "level_started 1",
                                        "level_completed", "level_started 2"}));
}

}  // namespace
}  // namespace gravelrun
