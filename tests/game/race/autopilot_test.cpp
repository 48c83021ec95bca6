// The autopilot on the player's rider: it takes over from the joystick, starts the race on its
// first frame, rides the way points and steers round the rocks its look-ahead sees.
#include "engine/core/random.h"
#include "game/race/autopilot_input.h"
#include "game/race/enemy_points.h"
#include "game/race/point.h"
#include "race_fixture.h"

namespace race_test {
namespace {

class AutopilotTest : public RaceTest {
  protected:
    void SetUp() override {
        Random::SetProgramSeed(7);
        RaceTest::SetUp();
    }

    Point* MakePoint(const std::string& name, Vector3 pos, bool isFinish = false) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->set_position(pos);
        auto* p = o->AddComponent<Point>();
        p->_isFinish = isFinish;
        return p;
    }
    static void Link(Point* from, std::initializer_list<Point*> to) {
        for (Point* p : to) from->_nextPoint.emplace_back(p);
    }
    // Collects the points, as the level's way-point list does once the points exist.
    void CollectPoints() { SceneObject::Create("Points")->AddComponent<EnemyPoints>(); }

    SceneObject* Rock(Vector3 pos) { return Box("Rock", pos, {2, 2, 2}, kDeathLayer); }

    // The player with the joystick of the real template, then handed to an autopilot.
    AutopilotInput* Pilot(Rider& player, float missChance) {
        AutopilotInput* pilot = AutopilotInput::TakeOver(player.character);
        pilot->_missChance = missChance;
        return pilot;
    }

    // Rides until the rider is past `z` or has crashed.
    void RideTo(const Rider& player, float z, int maxFrames = 1500) {
        harness->StepUntil([&] { return player.position().z > z || losses > 0; }, maxFrames);
    }
};

TEST_F(AutopilotTest, TakesOverFromTheJoystickAndStartsTheRaceOnItsFirstFrame) {
    Ground();
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true, /*joystick=*/true);
    int gameCameras = 0, hideShops = 0;
    Member<mvvm::VoidEvent>("gameCamera")->Invoked().Add([&] { ++gameCameras; });
    Member<mvvm::VoidEvent>("hideShop")->Invoked().Add([&] { ++hideShops; });
    AutopilotInput* pilot = Pilot(player, 0);
    EXPECT_EQ(AutopilotInput::TakeOver(player.character), pilot);  // once per rider
    auto* joy = player.root->GetComponent<JoyInput>();
    EXPECT_FALSE(joy->enabled());
    EXPECT_EQ(player.movement->_input.get(), pilot);

    harness->Step(1);
    EXPECT_EQ(gameCameras, 1);
    EXPECT_EQ(hideShops, 1);
    harness->Step(1);
    EXPECT_GT(player.character->CurrentSpeed(), 0);  // the movement heard the start too
    harness->StepSeconds(2);
    EXPECT_EQ(gameCameras, 1);  // the start fires once
    EXPECT_GT(player.position().z, 10);
    EXPECT_TRUE(pilot->IsHolding());  // a clear straight: boosting
}

TEST_F(AutopilotTest, LookAheadSeesARockOnTheLaneAndNotOneBesideIt) {
    Ground();
    Rock({0, 0.5f, 15});
    Rock({6, 0.5f, 40});
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true, true);
    AutopilotInput* pilot = Pilot(player, 0);
    harness->Step(1);
    const Vector3 eye = player.position();
    EXPECT_NEAR(pilot->FreeDistance(eye, {0, 0, 1}), 14, 0.2f);
    // The lane's edge reaches a rock that the centre line would just miss.
    EXPECT_LT(pilot->FreeDistance(eye + Vector3(1.5f, 0, 0), {0, 0, 1}), pilot->_lookAhead);
    EXPECT_FLOAT_EQ(pilot->FreeDistance(eye + Vector3(3.5f, 0, 0), {0, 0, 1}), pilot->_lookAhead);
    // Bodies off the death layer are not obstacles.
    Box("Fence", {-4, 0.5f, 10}, {2, 2, 2}, kGroundLayer);
    EXPECT_FLOAT_EQ(pilot->FreeDistance(eye + Vector3(-4, 0, 0), {0, 0, 1}), pilot->_lookAhead);
}

TEST_F(AutopilotTest, SteersRoundRocksThatABlindRiderCrashesInto) {
    // The same course twice: rocks on the straight line to the finish point.
    for (const bool blind : {false, true}) {
        SCOPED_TRACE(blind ? "blind" : "seeing");
        TearDown();
        SetUp();
        Ground();
        Point* start = MakePoint("P0", {0, 0, 5});
        Point* end = MakePoint("P1", {0, 0, 200}, true);
        Link(start, {end});
        CollectPoints();
        Rock({0, 0.5f, 40});
        Rock({0.5f, 0.5f, 90});
        Rider player = MakeRider("Player", {0, 0.95f, 0}, true, true);
        Pilot(player, blind ? 1.0f : 0.0f);
        RideTo(player, 120);
        if (blind) {
            EXPECT_EQ(losses, 1);
            EXPECT_LT(player.position().z, 45);
        } else {
            EXPECT_EQ(losses, 0);
            EXPECT_GT(player.position().z, 120);
            EXPECT_LT(std::abs(player.position().x), 8);  // back on the way points' line
        }
    }
}

TEST_F(AutopilotTest, FollowsABranchOfTheWayPointGraph) {
    Ground();
    Point* p0 = MakePoint("P0", {0, 0, 10});
    Point* left = MakePoint("Left", {-12, 0, 60});
    Point* right = MakePoint("Right", {12, 0, 60});
    Point* end = MakePoint("End", {0, 0, 120}, true);
    Link(p0, {left, right});
    Link(left, {end});
    Link(right, {end});
    CollectPoints();
    Rider player = MakeRider("Player", {0, 0.95f, 0}, true, true);
    AutopilotInput* pilot = Pilot(player, 0);
    harness->Step(1);
    EXPECT_EQ(pilot->Target(), p0);
    float widest = 0;
    harness->StepUntil(
        [&] {
            widest = std::max(widest, std::abs(player.position().x));
            return player.position().z > 110;
        },
        1500);
    EXPECT_GT(player.position().z, 110);
    EXPECT_GT(widest, 8);  // it went by one of the branches
    EXPECT_EQ(pilot->Target(), end);
}

}  // namespace
}  // namespace race_test
