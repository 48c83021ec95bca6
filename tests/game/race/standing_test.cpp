// The standing with fake racers, the bots' tuning levels, the crown and the speedometer.
#include "engine/core/time.h"
#include "finish_fixture.h"
#include "game/race/crown.h"
#include "game/race/enemy_speed_setup.h"
#include "game/race/speedometer.h"

namespace race_test {
namespace {

// Reduces a race to positions on z: a bot is an object with an EnemyEntity, the player a bare
// transform published through playerRef. Nothing moves unless a test moves it, so each place can
// be worked out by hand as fake racers + bots ahead + 1.
class StandingTest : public FinishTest {
  protected:
    EnemyEntity* Bot(float z) {
        SceneObject* o = SceneObject::Create("Bot");
        o->transform()->set_position({0, 0, z});
        return o->AddComponent<EnemyEntity>();
    }
    // Replaces whatever playerRef held, so the standing follows the player made last. The
    // transform is returned for the test to move.
    Transform* Player(float z) {
        SceneObject* o = SceneObject::Create("Player");
        o->transform()->set_position({0, 0, z});
        Member<mvvm::ComponentProperty>("playerRef")->SetValue(mvvm::ComponentRef(o->transform()));
        return o->transform();
    }
};

TEST_F(StandingTest, ThePlayerStartsLastBehindFakeRacersAndOvertakesOnlyTheBots) {
    // The seed makes the draw repeatable; the checks below use the drawn number itself, so they do
    // not depend on which one it is.
    Random::SetProgramSeed(5);
    Transform* player = Player(0);
    std::vector<EnemyEntity*> bots;
    for (float z : {10.0f, 20.0f, 30.0f, 40.0f, 50.0f}) bots.push_back(Bot(z));
    gravelrun::Rate* rate = MakeRate(0);  // below the tries before a win: many fakes
    harness->Step(1);
    const int fake = rate->_fakeUsers;
    EXPECT_GE(fake, 13);
    EXPECT_LE(fake, 24);
    EXPECT_EQ(rate->_lastFakeUsers.Value(), fake);
    EXPECT_EQ(rate->_enemy.size(), 5u);
    // All five bots are ahead of z 0: fake + 5 + 1.
    EXPECT_EQ(Place(), fake + 6);

    int changes = 0;
    // The callback captures a local by reference, so the token is kept and removed before the test
    // returns.
    auto token =
        Member<mvvm::IntProperty>("rate")->ValueChanged().Add([&](int, int) { ++changes; });
    player->set_position({0, 0, 20});  // level with a bot: that one counts as behind
    harness->Step(3);
    // From z 20 only the bots at 30, 40 and 50 are ahead: fake + 3 + 1. Three frames pass, but the
    // place moves once.
    EXPECT_EQ(Place(), fake + 4);
    EXPECT_EQ(changes, 1);  // written only when the place changes
    // A removed bot is behind, wherever it was.
    Object::Destroy(bots[4]->sceneObject());
    harness->Step(2);
    // The bot at 50 was ahead until it was destroyed; 30 and 40 remain, which gives fake + 2 + 1.
    EXPECT_EQ(Place(), fake + 3);
    player->set_position({0, 0, 100});
    harness->Step(2);
    EXPECT_EQ(Place(), fake + 1);  // the best place with fake racers ahead

    // The finish freezes it.
    player->set_position({0, 0, 0});
    harness->Step(2);
    // Back at z 0 four bots are ahead, so the frozen place is fake + 5. Unfrozen, the move to z
    // 100 would give fake + 1, so the two cases cannot be confused.
    const int frozen = Place();
    Member<mvvm::VoidEvent>("takeRate")->Invoke();
    player->set_position({0, 0, 100});
    harness->Step(2);
    EXPECT_EQ(Place(), frozen);
    Member<mvvm::IntProperty>("rate")->ValueChanged().Remove(token);
}

TEST_F(StandingTest, FromTheTriesBeforeAWinOnTheFakeRacersAreFew) {
    Random::SetProgramSeed(9);
    Player(100);
    // Twelve draws on either side of the threshold, 2 tries and 3, so that the range is checked on
    // a sample and not on one lucky value.
    std::vector<gravelrun::Rate*> low, high;
    for (int i = 0; i < 12; ++i) {
        low.push_back(MakeRate(2));
        high.push_back(MakeRate(3));
    }
    harness->Step(1);
    std::set<int> seenLow, seenHigh;
    for (gravelrun::Rate* r : low) seenLow.insert(r->_fakeUsers);
    for (gravelrun::Rate* r : high) seenHigh.insert(r->_fakeUsers);
    // A set is sorted, so its first and last elements are the smallest and largest draw.
    EXPECT_GE(*seenLow.begin(), 13);
    EXPECT_LE(*seenLow.rbegin(), 24);
    EXPECT_GE(*seenHigh.begin(), 0);
    EXPECT_LE(*seenHigh.rbegin(), 1);
    // Every Rate here reports to one place property; after the frame it holds the value of the one
    // made last.
    EXPECT_EQ(Place(), high.back()->_fakeUsers + 1);  // no bots: place 1 is reachable
}

class TuningTest : public FinishTest {
  protected:
    // Makes the component on an inactive object and activates it only when every property is
    // bound, so that what it does on activation finds its bindings. Its output is maxSpeedEnemy,
    // which Speed() reads back.
    EnemySpeedSetUp* Tuning(int32_t level) {
        SceneObject* o = SceneObject::Create("Tuning");
        o->SetActive(false);
        auto* t = o->AddComponent<EnemySpeedSetUp>();
        t->_speedSetUp = mvvm::Event<bool>(Member<mvvm::BoolEvent>("speedSetUp"));
        t->_level = mvvm::Property<int32_t>(OwnInt("tuningLevel", level));
        t->_speed = mvvm::Property<int32_t>(Member<mvvm::IntProperty>("maxSpeedEnemy"));
        t->_maxSpeed = mvvm::Property<int32_t>(OwnInt("maxSpeed", 30));
        t->_minSpeed = mvvm::Property<int32_t>(OwnInt("minSpeed", 20));
        o->SetActive(true);
        return t;
    }
    int Speed() { return Member<mvvm::IntProperty>("maxSpeedEnemy")->Value(); }
    void Finished(bool topTen) { Member<mvvm::BoolEvent>("speedSetUp")->Invoke(topTen); }
};

TEST_F(TuningTest, TuningLevelsOneToFiveGiveTwentyEightDownToTwenty) {
    // With a range of 20 to 30 the speed is 30 − 2 × level, a fifth of the range per level. Level
    // 0 gives the maximum; level 9 would give 12 and is held at the minimum of 20.
    const std::pair<int32_t, int> table[] = {{1, 28}, {2, 26}, {3, 24}, {4, 22},
                                             {5, 20}, {0, 30}, {9, 20}};
    for (const auto& [level, speed] : table) {
        EnemySpeedSetUp* t = Tuning(level);
        harness->Step(1);
        EXPECT_EQ(Speed(), speed) << "level " << level;
        // Removed at once and not at the end of the frame, so the old component is gone before the
        // next one starts on the same speed property.
        Object::DestroyImmediate(t->sceneObject());
    }
}

TEST_F(TuningTest, FinishesOutsideTheTopTenSlowTheBotsAndATopTenFinishResetsThem) {
    EnemySpeedSetUp* t = Tuning(1);
    harness->Step(1);
    // The level climbs 2, 3, 4, 5 and then stays at 5, so the last two speeds are equal. No frame
    // is stepped between the event and the check: the new speed is there when the event returns.
    const int expected[] = {26, 24, 22, 20, 20};
    for (int speed : expected) {
        Finished(false);
        EXPECT_EQ(Speed(), speed);
    }
    EXPECT_EQ(t->_level.Value(), 5);
    Finished(true);
    EXPECT_EQ(t->_level.Value(), 1);
    EXPECT_EQ(Speed(), 30);  // as fast as they get, until the next level scene recomputes
    Object::DestroyImmediate(t->sceneObject());
    Tuning(1);
    harness->Step(1);
    EXPECT_EQ(Speed(), 28);
    // Disabled, it no longer listens.
    Object::DestroyImmediate(SceneObject::Find("Tuning"));
    Finished(false);
    // A component still listening would have gone to level 2 and written 26.
    EXPECT_EQ(Speed(), 28);
}

TEST_F(FinishTest, TheCrownShowsInTheTopTenAndTurns) {
    auto* rate = Member<mvvm::IntProperty>("rate");
    // Set before the crown is activated, so the crown has to read the current place on activation
    // and not wait for a change.
    rate->SetValue(12);
    SceneObject* crownObject = SceneObject::Create("CrownModel");
    SceneObject* o = SceneObject::Create("Crown");
    o->SetActive(false);
    auto* crown = o->AddComponent<Crown>();
    crown->_rate = mvvm::Property<int32_t>(rate);
    crown->_crown = Ref<SceneObject>(crownObject);
    crown->_rotateDirection = {0, 1, 0};
    crown->_rotationSpeed = 90;
    o->SetActive(true);
    EXPECT_FALSE(crownObject->activeSelf());
    // Place 10 is the last one that shows the crown; 11 below hides it again.
    rate->SetValue(10);
    EXPECT_TRUE(crownObject->activeSelf());
    harness->StepSeconds(0.5f);
    // 90 degrees a second for half a second.
    EXPECT_NEAR(crownObject->transform()->localEulerAngles().y, 45, 1.5f);
    rate->SetValue(11);
    EXPECT_FALSE(crownObject->activeSelf());
}

// Moves its controller along z by a fixed amount every physics step, before the speedometer.
struct Pusher : Component {
    static constexpr int kExecutionOrder = -10;
    float perStep = 0;
    // Moves the transform itself and never looks at the controller, so it goes on pushing after
    // the controller is disabled. The last checks of the speedometer test rest on that.
    void FixedUpdate() override {
        Transform* t = transform();
        t->set_position(t->position() + Vector3(0, 0, perStep));
    }
};

TEST_F(FinishTest, TheSpeedometerShowsTheSmoothedSpeedAndZeroOnceStopped) {
    SceneObject* rider = SceneObject::Create("Rider");
    rider->transform()->set_position({0, 5, 0});
    auto* controller = rider->AddComponent<CharacterController>();
    auto* pusher = rider->AddComponent<Pusher>();
    pusher->perStep = 0.2f;  // 10 m/s at 0.02 s steps
    SceneObject* point = SceneObject::CreateChild("SpeedometerPoint", rider);
    SceneObject* label = SceneObject::Create("Label");
    auto* text = label->AddComponent<TextMesh>();
    SceneObject* o = SceneObject::CreateChild("Speedometer", rider);
    o->SetActive(false);
    o->transform()->set_localPosition({0, 1, 0.5f});
    auto* speedometer = o->AddComponent<Speedometer>();
    speedometer->_speedometerPoint = Ref<Transform>(point->transform());
    speedometer->_text = Ref<TextMesh>(text);
    speedometer->_minMaxValue = {0, 40};
    o->SetActive(true);
    // The test never sets the controller; the speedometer has found it on its parent, the rider.
    EXPECT_EQ(speedometer->_characterController.get(), controller);
    // The point starts at the rider's origin and is brought to the speedometer's own place: (0, 5,
    // 0) + (0, 1, 0.5).
    EXPECT_NEAR(glm::distance(point->transform()->position(), Vector3(0, 6, 0.5f)), 0, 1e-5);

    // Long enough for the smoothed value to settle at its limit.
    harness->StepSeconds(20);
    // 5 × 10 m/s, held to the top of the range.
    EXPECT_FLOAT_EQ(speedometer->_currentSpeed, 40);
    EXPECT_EQ(text->text(), "40\nMPH");
    // The rider has gone about 200 m by now, and the two must still coincide.
    EXPECT_NEAR(glm::distance(o->transform()->position(), point->transform()->position()), 0, 1e-5);
    controller->set_enabled(false);
    harness->Step(1);
    // The rider is still being pushed at 10 m/s, so the zero comes from the disabled controller,
    // and within one frame, without smoothing down.
    EXPECT_EQ(text->text(), "0\nMPH");
    EXPECT_FLOAT_EQ(speedometer->_currentSpeed, 0);
}

}  // namespace
}  // namespace race_test
