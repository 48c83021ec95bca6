// The player's on-screen joystick: the first touch (a tap or a drag) starts the race once, steering
// and holding feed the camera and the boost, and both ease back when the finger lifts.
#include "engine/input/joystick.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "race_fixture.h"

namespace race_test {
namespace {

class JoystickTest : public RaceTest {
  protected:
    void SetUp() override {
        RaceTest::SetUp();
        Input::Reset();
        Screen::SetSize(1000, 2000);
        AttachInput(rt());
        SceneObject* o = SceneObject::Create("Joystick");
        joystick = o->AddComponent<FloatingJoystick>();
        Member<mvvm::ComponentProperty>("joystickRef")->SetValue(mvvm::ComponentRef(joystick));
    }
    void TearDown() override {
        RaceTest::TearDown();
        Input::Reset();
    }
    FloatingJoystick* joystick = nullptr;
};

TEST_F(JoystickTest, FirstTouchStartsPlayerCameraBotsAndHidesTheShopOnce) {
    Ground();
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(20);
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true, true);
    Rider bot = MakeRider("Bot", {3, 0.95f, 0}, false);
    std::vector<std::string> calls;
    Member<mvvm::VoidEvent>("gameCamera")->Invoked().Add([&] {
        calls.push_back("gameCamera:" + std::to_string(bot.character->CurrentSpeed()));
    });
    Member<mvvm::VoidEvent>("hideShop")->Invoked().Add([&] { calls.push_back("hideShop"); });
    harness->Step(2);
    EXPECT_TRUE(calls.empty());
    InputInjector::PointerDown({500, 500});
    harness->Step(1);
    // A still press starts the race and holds the boost; the axes stay 0, so it steers nowhere.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "hideShop");
    EXPECT_TRUE(player.input->IsHolding());
    EXPECT_EQ(joystick->Horizontal(), 0);
    InputInjector::PointerMove({600, 500});
    harness->Step(1);
    EXPECT_EQ(calls.size(), 2u);
    // The bot starts accelerating in that same frame.
    harness->Step(1);
    EXPECT_GT(bot.character->CurrentSpeed(), 0);
    EXPECT_GT(player.character->CurrentSpeed(), 0);
    // Steering right feeds the camera while held.
    const double h = joystick->Horizontal();
    EXPECT_GT(h, 0);
    EXPECT_DOUBLE_EQ(Member<mvvm::DoubleProperty>("cameraX")->Value(), h);
    InputInjector::PointerMove({400, 500});
    InputInjector::PointerMove({600, 500});
    harness->Step(20);
    EXPECT_EQ(calls.size(), 2u);  // fired once
    const float booster = player.player()->_currentSpeedBooster;
    EXPECT_GT(booster, 6.9f);  // follows the finger at 25 per second toward 7

    // Released: camera steering and booster ease back at their rates.
    InputInjector::PointerUp({600, 500});
    harness->Step(1);
    EXPECT_FALSE(player.input->IsHolding());
    const double before = Member<mvvm::DoubleProperty>("cameraX")->Value();
    const float boostBefore = player.player()->_currentSpeedBooster;
    harness->Step(1);
    EXPECT_NEAR(Member<mvvm::DoubleProperty>("cameraX")->Value(), before * (1 - 2 * 0.02), 1e-6);
    EXPECT_NEAR(player.player()->_currentSpeedBooster, boostBefore * (1 - 25 * 0.02f), 1e-4f);
}

}  // namespace
}  // namespace race_test
