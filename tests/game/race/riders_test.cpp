// Riders meeting riders, and the bots' wake-up and way points, in headless scenes with physics.
#include "game/race/enemy_points.h"
#include "game/race/point.h"
#include "race_fixture.h"

namespace race_test {
namespace {

TEST_F(RaceTest, PlayerKnocksABotOverAndEarnsExactlyOneAward) {
    Ground();
    Haptics(true);
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(10);
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true);
    Rider bot = MakeRider("Bot", {0, 0.95f, 8}, false);
    PublishPlayer(player);
    int botRagdolls = 0;
    Vector3 thrownAlong{0};
    harness->Step(2);
    bot.character->OnRagdoll.Add([&](Vector3 d) {
        ++botRagdolls;
        thrownAlong = d;
    });
    // The bot cruises slowly; the player comes from behind, boosted.
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    bot.character->SetCurrentSpeed(3);
    bot.movement->_accelerationTime = 1000;
    bot.bot()->_speedTimer = 100;
    player.character->SetCurrentSpeed(9);
    player.movement->_accelerationTime = 1000;
    player.script()->holding = true;
    player.script()->v = 1;

    ASSERT_TRUE(harness->StepUntil([&] { return !bot.controller->enabled(); }, 300));
    harness->Step(30);
    EXPECT_EQ(botRagdolls, 1);
    EXPECT_NEAR(thrownAlong.z, 1, 1e-3f);  // the player's heading
    EXPECT_FALSE(bot.part->RB->isKinematic());
    EXPECT_EQ(Member<mvvm::IntProperty>("punchedCount")->Value(), 1);
    EXPECT_EQ(Pulses(), 1);
    // The player rides on: the stopped bot no longer collides.
    EXPECT_TRUE(player.controller->enabled());
    EXPECT_GT(player.position().z, bot.position().z);
    EXPECT_EQ(losses, 0);
    // Five seconds after it stopped, the bot and its thrown body are gone.
    Ref<SceneObject> botRoot(bot.root), body(bot.ragdoll->sceneObject());
    harness->StepSeconds(5);
    EXPECT_FALSE(botRoot);
    EXPECT_FALSE(body);
}

TEST_F(RaceTest, BotRunningIntoThePlayerChangesNothing) {
    Ground();
    Haptics(true);
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(20);
    Rider player = MakeRider("Player", {0, 0.95f, 8}, true);
    Rider bot = MakeRider("Bot", {0, 0.95f, 0}, false);
    PublishPlayer(player);
    int playerStops = 0;
    harness->Step(2);
    player.character->OnStop.Add([&] { ++playerStops; });
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    bot.character->SetCurrentSpeed(15);
    bot.movement->_accelerationTime = 1000;
    bot.bot()->_speedTimer = 100;
    harness->Step(120);
    EXPECT_EQ(playerStops, 0);
    EXPECT_TRUE(player.controller->enabled());
    EXPECT_TRUE(bot.controller->enabled());
    EXPECT_TRUE(player.part->RB->isKinematic());
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(Member<mvvm::IntProperty>("punchedCount")->Value(), 0);
    EXPECT_EQ(Pulses(), 0);
}

TEST_F(RaceTest, BotRunningIntoACrashedBodyCrashesToo) {
    Ground();
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(20);
    // A rock stops the first bot; the second follows in its track.
    SceneObject* rock = Box("Rock", {0, 1, 14}, {2, 2, 1}, kDeathLayer);
    SceneObject* volume = Box("RockTrigger", {0, 1, 14}, {3, 2, 3}, 0, true);
    volume->SetParent(rock);
    rock->AddComponent<Rock>()->_trigger =
        Ref<CollidableObject>(volume->AddComponent<CollidableObject>());
    Rider marker = MakeRider("Player", {10, 0.95f, 0}, true);
    PublishPlayer(marker);
    Rider first = MakeRider("First", {0, 0.95f, 4}, false);
    Rider second = MakeRider("Second", {0, 0.95f, 0}, false);
    harness->Step(2);
    std::vector<Vector3> secondThrows;
    second.character->OnRagdoll.Add([&](Vector3 d) { secondThrows.push_back(d); });
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    first.character->SetCurrentSpeed(8);
    second.character->SetCurrentSpeed(5);
    for (Rider* r : {&first, &second}) {
        r->movement->_accelerationTime = 1000;
        r->bot()->_speedTimer = 100;
    }
    // A rock knocks a bot over as it would the player.
    ASSERT_TRUE(harness->StepUntil([&] { return !first.controller->enabled(); }, 300));
    EXPECT_FALSE(first.part->RB->isKinematic());
    EXPECT_EQ(first.part->sceneObject()->layer(), kIgnorePlayerLayer);
    ASSERT_TRUE(harness->StepUntil([&] { return !second.controller->enabled(); }, 400));
    ASSERT_FALSE(secondThrows.empty());
    EXPECT_FALSE(second.part->RB->isKinematic());
    EXPECT_LT(second.position().z, 14 - 1.5f - 0.5f);  // stopped by the body, not by the rock
    EXPECT_EQ(losses, 0);                              // bots do not end the race
    // Its own riding body, kinematic inside its capsule, never crashed it before.
    EXPECT_EQ(second.part->Owner.get(), second.character);
}

TEST_F(RaceTest, BotWakesUpExactlyAtTheActivationDistance) {
    Ground();
    SceneObject* marker = SceneObject::Create("PlayerMarker");
    marker->transform()->set_position({0, 0, 100});
    Member<mvvm::ComponentProperty>("playerRef")->SetValue(mvvm::ComponentRef(marker->transform()));
    struct Case {
        float z;
        bool wakes;
    };
    const Case cases[] = {{65, true}, {135, true}, {64.99f, false}, {135.01f, false}};
    std::vector<Rider> bots;
    for (const Case& c : cases) bots.push_back(MakeRider("Bot", {0, 0.95f, c.z}, false));
    // The first frame hides every body, then its physics step wakes the near ones.
    harness->Step(1);
    for (size_t i = 0; i < bots.size(); ++i) {
        EXPECT_EQ(bots[i].bot()->_isMoving, cases[i].wakes) << cases[i].z;
        EXPECT_EQ(bots[i].visual->activeSelf(), cases[i].wakes) << cases[i].z;
        EXPECT_EQ(bots[i].visual->transform()->localScale().x < 0.2f, true) << cases[i].z;
    }
    harness->Step(10);
    EXPECT_FALSE(bots[2].bot()->_isMoving);
    EXPECT_FALSE(bots[3].bot()->_isMoving);
    // The body grows to full size over half a second; a dormant bot does not move forward.
    harness->StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(bots[0].visual->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(bots[2].visual->transform()->localScale().x, 0.1f);
    EXPECT_FLOAT_EQ(bots[2].position().z, 64.99f);
}

TEST_F(RaceTest, BotPicksTheNearestPointWithinNinetyDegreesAndFollowsTheGraph) {
    Ground();
    auto point = [](const std::string& name, Vector3 at) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->set_position(at);
        return o->AddComponent<Point>();
    };
    // From a bot at the origin heading +z: at 90 degrees (x = 2), at 91 degrees (nearer), ahead.
    Point* side = point("Side", {2, 0, 0});
    const float rad = 91 * kDeg2Rad;
    Point* behind = point("Behind", {1.5f * std::sin(rad), 0, 1.5f * std::cos(rad)});
    Point* ahead = point("Ahead", {0, 0, 30});
    Point* end = point("End", {0, 0, 60});
    side->_nextPoint = {Ref<Point>(ahead)};
    ahead->_nextPoint = {Ref<Point>(end)};
    end->_isFinish = true;
    SceneObject::Create("Points")->AddComponent<EnemyPoints>();
    Rider bot = MakeRider("Bot", {0, 0.95f, 0}, false);
    EXPECT_EQ(bot.bot()->_targetPoint.get(), side);
    (void)behind;

    EXPECT_EQ(end->NextPoint(), nullptr);
    EXPECT_EQ(side->NextPoint(), ahead);
    // A point that leads nowhere sends the bot straight on instead of failing.
    EXPECT_EQ(behind->NextPoint(), nullptr);

    // Driving: reaches Side, heads for Ahead, then End, then straight on.
    SceneObject* marker = SceneObject::Create("PlayerMarker");
    Member<mvvm::ComponentProperty>("playerRef")->SetValue(mvvm::ComponentRef(marker->transform()));
    bot.bot()->_offsetValue = 0;  // on the points themselves
    bot.bot()->_sensitivity = 20;
    Member<mvvm::IntProperty>("maxSpeedEnemy")->SetValue(12);
    harness->Step(2);
    bot.bot()->_offset = Vector3(0);
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    bot.bot()->_speedTimer = 1000;
    ASSERT_TRUE(harness->StepUntil([&] { return bot.bot()->_targetPoint.get() == ahead; }, 300));
    ASSERT_TRUE(harness->StepUntil([&] { return bot.bot()->_targetPoint.get() == end; }, 600));
    ASSERT_TRUE(harness->StepUntil([&] { return !bot.bot()->_targetPoint; }, 600));
    EXPECT_NEAR(bot.position().x, 0, 1.5f);
    const float heading = bot.root->transform()->eulerAngles().y;
    harness->Step(30);
    EXPECT_NEAR(bot.root->transform()->eulerAngles().y, heading, 1e-3f);
}

}  // namespace
}  // namespace race_test
