// The rider's speed rule, its routines and the haptics service, in a headless race scene.
#include "race_fixture.h"

namespace race_test {
namespace {

TEST_F(RaceTest, SpeedRuleStoresOnlySpeedsStrictlyBetweenZeroAndTheLimit) {
    Ground();
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);  // limit 10 + 7
    Rider bot = MakeRider("Bot", {5, 0.95f, 0}, false);       // limit: the model's 28
    struct Case {
        Rider* rider;
        float before, write, expected;
    };
    const Case cases[] = {
        {&player, 5, 16.99f, 16.99f}, {&player, 5, 17, 5}, {&player, 5, 0, 5},
        {&player, 5, -3, 5},          {&player, 5, 30, 5}, {&bot, 12, 27.5f, 27.5f},
        {&bot, 12, 28, 12},           {&bot, 12, 0, 12},   {&bot, 12, 100, 12},
    };
    for (const Case& c : cases) {
        c.rider->character->SetCurrentSpeed(c.before);
        c.rider->character->SetCurrentSpeed(c.write);
        EXPECT_EQ(c.rider->character->CurrentSpeed(), c.expected)
            << c.rider->root->name() << " writes " << c.write;
    }
    // The bots' limit follows the tuning member.
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(20);
    bot.character->SetCurrentSpeed(25);
    EXPECT_EQ(bot.character->CurrentSpeed(), 12);
}

TEST_F(RaceTest, SpeedEffectPlaysWhileASpeedIsAcceptedAndFollowsTheSpeed) {
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    SceneObject* fx = SceneObject::Create("SpeedLines");
    auto* lines = fx->AddComponent<ParticleSystem>();
    lines->Stop(true);
    Character& c = *player.character;
    c._speedVFX = Ref<ParticleSystem>(lines);
    c._rateOverTime = {10, 70};
    c._velocityOverLifetime = {1, 4};
    c.SetCurrentSpeed(5);
    EXPECT_TRUE(lines->isPlaying());
    c.SetCurrentSpeed(17);
    EXPECT_FALSE(lines->isPlaying());
    // t = (speed - 10) / (7 + 5), clamped.
    c.SpeedVFXUpdate(16);
    EXPECT_FLOAT_EQ(lines->rateOverTime(), 40);
    EXPECT_FLOAT_EQ(lines->speedModifier(), 2.5f);
    c.SpeedVFXUpdate(3);
    EXPECT_FLOAT_EQ(lines->rateOverTime(), 10);
    c.SpeedVFXUpdate(40);
    EXPECT_FLOAT_EQ(lines->speedModifier(), 4);
    c.SpeedBooster = -5;  // no range to spread over: the lowest values
    c.SpeedVFXUpdate(40);
    EXPECT_FLOAT_EQ(lines->rateOverTime(), 10);
}

TEST_F(RaceTest, StartUpAccelerationReachesSpeedForThePlayerAndStopsShortOfTheTopForABot) {
    Ground();
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(20);
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    Rider bot = MakeRider("Bot", {5, 0.95f, 0}, false);
    harness->Step(2);
    player.script()->v = 1;  // the first touch
    harness->Step(1);
    player.script()->v = 0;
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    // Halfway through the second, halfway to the target.
    harness->Step(25);
    EXPECT_NEAR(player.character->CurrentSpeed(), 5, 0.5f);
    EXPECT_NEAR(bot.character->CurrentSpeed(), 10, 0.5f);
    harness->Step(30);
    EXPECT_EQ(player.character->CurrentSpeed(), 10);
    // The final write of exactly 20 is refused: the last value below it stays.
    EXPECT_LT(bot.character->CurrentSpeed(), 20);
    EXPECT_GT(bot.character->CurrentSpeed(), 19);
    // The start fires once: a second touch does not restart the acceleration.
    player.character->SetCurrentSpeed(3);
    player.script()->v = 1;
    harness->Step(10);
    EXPECT_EQ(player.character->CurrentSpeed(), 3);
}

TEST_F(RaceTest, JoystickAxesThatCancelOutDoNotStartTheRace) {
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    int starts = 0;
    player.input->OnStartInput.Add([&] { ++starts; });
    player.script()->h = -0.4f;
    player.script()->v = 0.4f;
    harness->Step(3);
    EXPECT_EQ(starts, 0);
    player.script()->v = 0.5f;
    harness->Step(3);
    EXPECT_EQ(starts, 1);
}

TEST_F(RaceTest, BrakingTwiceMultipliesGravityByTwentyFiveAndLeavesTheLastPositiveSpeed) {
    Ground();
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    player.character->SetCurrentSpeed(10);
    player.character->OnBraking.Invoke(1.0f);
    harness->StepSeconds(0.5f);
    EXPECT_NEAR(player.movement->_gravitySpeed, 6, 0.3f);
    EXPECT_NEAR(player.character->CurrentSpeed(), 5, 0.3f);
    harness->StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(player.movement->_gravitySpeed, 10);
    // Braking to exactly 0 is refused by the speed rule: the last positive value remains.
    EXPECT_GT(player.character->CurrentSpeed(), 0);
    EXPECT_LT(player.character->CurrentSpeed(), 0.3f);
    player.character->OnBraking.Invoke(1.0f);
    harness->StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(player.movement->_gravitySpeed, 50);
}

TEST_F(RaceTest, FinishBrakesEveryEnabledBotButNotThePlayer) {
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    Rider a = MakeRider("BotA", {3, 0.95f, 0}, false);
    Rider b = MakeRider("BotB", {6, 0.95f, 0}, false);
    harness->Step(1);  // first frames: the listeners are added
    std::vector<std::string> braked;
    for (Rider* r : {&player, &a, &b})
        r->character->OnBraking.Add([&braked, r](float t) {
            EXPECT_EQ(t, 1.0f);
            braked.push_back(r->root->name());
        });
    b.character->set_enabled(false);
    Member<mvvm::VoidEvent>("takeRate")->Invoke();
    EXPECT_EQ(braked, std::vector<std::string>{"BotA"});
}

TEST_F(RaceTest, HapticsPlayOnlyWhileSwitchedOnAndThrottleLongPulses) {
    TapTic* t = Haptics(true);
    // Every physics step for one second: one pulse now, one after half a second.
    struct Asker : Component {
        void FixedUpdate() override { TapTic::DoLongLight(); }
    };
    SceneObject* o = SceneObject::Create("Gravel");
    auto* asker = o->AddComponent<Asker>();
    harness->Step(50);
    EXPECT_EQ(Pulses(), 2);
    asker->set_enabled(false);

    packages::Haptics::desktop().Reset();
    t->Toggle();  // on -> off: silent
    EXPECT_EQ(Pulses(), 0);
    EXPECT_FALSE(t->_tapTic.Value());
    TapTic::DoLight();
    harness->Step(40);
    TapTic::DoLongLight();
    EXPECT_EQ(Pulses(), 0);
    t->Toggle();  // off -> on: one confirming pulse
    EXPECT_EQ(Pulses(), 1);
    EXPECT_EQ(packages::Haptics::desktop().pulseCount(packages::HapticPattern::LightImpact), 1);
}

TEST_F(RaceTest, HapticsServiceIsTheFirstCreatedAndIsFoundAgainWhenItGoes) {
    TapTic* first = Haptics(true);
    TapTic* second = Haptics(false);
    EXPECT_EQ(TapTic::Instance(), first);
    Object::Destroy(first->sceneObject());
    harness->Step(1);
    EXPECT_EQ(TapTic::Instance(), second);
}

// Broken content: rider modules on an object with no character (a fuzzed scene found it) are
// reported and disabled on their first frame, and the frames go on.
TEST_F(RaceTest, RiderModulesWithoutACharacterAreReportedNotDereferenced) {
    SceneObject* o = SceneObject::Create("Loose");
    o->AddComponent<CharacterController>();
    auto* movement = o->AddComponent<PlayerMovement>();
    harness->Step(3);
    EXPECT_FALSE(movement->enabled());
    EXPECT_TRUE(harness->HasLog(LogType::Exception, "'Loose' (PlayerMovement)"));
}

}  // namespace
}  // namespace race_test
