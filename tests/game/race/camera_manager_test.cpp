// The race camera: views by priority, the culling mask switched at once or by a delayed task,
// the sideways swing, and the flight routine's phases and waits around a real controller.
#include "game/race/camera_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "game/race/race_module_finish.h"
#include "packages/virtual_camera.h"
#include "race_fixture.h"

namespace race_test {
namespace {

using packages::VirtualCamera;

// The two masks differ, so reading the camera's mask back tells which of them was applied last.
constexpr LayerMask kStaticMask{0x1};
constexpr LayerMask kActiveMask{0xff};

// Builds the manager with a real controller, camera and three views, and leaves it enabled, so
// each test starts in the start view with the rider in the air.
class CameraManagerTest : public RaceTest {
  protected:
    void SetUp() override {
        RaceTest::SetUp();
        gravelrun::race::RegisterFinishTypes(TypeRegistry::Instance());
        Ground();
        Haptics(true);
        SceneObject* body = SceneObject::Create("Flyer");
        // At height 10 the controller starts clear of the ground and nothing here moves it, so a
        // flight lasts until a test calls Land.
        body->transform()->set_position({0, 10, 0});
        controller = body->AddComponent<CharacterController>();
        camera = SceneObject::Create("Main Camera")->AddComponent<Camera>();
        start = Virtual("Start", {0, 12, -20}, 50);
        game = Virtual("Game", {0, 5, -9}, 60);
        game->_trackedObjectOffset = {0, 1, 6};
        end = Virtual("End", {6, 2, 0}, 40);

        SceneObject* o = SceneObject::Create("CameraManager");
        // The object stays inactive while its fields are filled in. Enabling it chooses the start
        // view, applies the static mask and captures the race view's settings, so a field set
        // after activation would be missed by that.
        o->SetActive(false);
        manager = o->AddComponent<CameraManager>();
        manager->_characterController = Ref<CharacterController>(controller);
        manager->_cameraForce = mvvm::Event<>(Member<mvvm::VoidEvent>("cameraForce"));
        manager->_cameraForceCurve = AnimationCurve::Linear(0, 0, 1, 1);
        manager->_lookUpperCurve = AnimationCurve::Linear(0, 0, 1, 1);
        manager->_lookUpperPower = 2;
        // Runs from 1 down to 0, so the shake is strongest at the landing and dies away.
        manager->_shakeCurve = AnimationCurve::Linear(0, 1, 1, 0);
        manager->_shakePower = 0.6f;
        manager->_maxFOV = 75;
        manager->_minFOV = 1;  // replaced by the race view's own when enabled
        manager->_camera = Ref<Camera>(camera);
        manager->_activeRenderMask = kActiveMask;
        manager->_staticRenderMask = kStaticMask;
        manager->_startCamera = mvvm::Event<>(Member<mvvm::VoidEvent>("startCamera"));
        manager->_gameCamera = mvvm::Event<>(Member<mvvm::VoidEvent>("gameCamera"));
        manager->_endCamera = mvvm::Event<>(Member<mvvm::VoidEvent>("endCamera"));
        manager->_cameraX = mvvm::Property<double>(Member<mvvm::DoubleProperty>("cameraX"));
        manager->_xSpeed = 3;
        manager->_start = Ref<VirtualCamera>(start);
        manager->_game = Ref<VirtualCamera>(game);
        manager->_end = Ref<VirtualCamera>(end);
        // At 0.02 s a frame this is 25 frames, which the mask test brackets with checks after 24
        // and 26.
        manager->_timeBeforeActiveRender = 0.5f;
        o->SetActive(true);
    }

    VirtualCamera* Virtual(const char* name, Vector3 offset, float fov) {
        auto* v = SceneObject::Create(name)->AddComponent<VirtualCamera>();
        v->set_followOffset(offset);
        v->set_fieldOfView(fov);
        return v;
    }
    // In the order start, game, end. The chosen view has 20 and the other two 10.
    std::vector<int> Priorities() const {
        return {start->priority(), game->priority(), end->priority()};
    }
    void Launch() { Member<mvvm::VoidEvent>("cameraForce")->Invoke(); }
    // Puts the controller just above the ground and moves it down into contact. The grounded state
    // is there as soon as this returns, but the flight routine notices it only on the next frame.
    void Land() {
        controller->transform()->set_position({0, 1.2f, 0});
        controller->Move({0, -0.5f, 0});
    }

    CharacterController* controller = nullptr;
    Camera* camera = nullptr;
    VirtualCamera *start = nullptr, *game = nullptr, *end = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, ViewsSwitchByPriorityAndTheRaceViewsMaskWaitsForTheDelayedTask) {
    // Enabled: the start view, the static mask, the race view's own settings captured.
    EXPECT_EQ(Priorities(), (std::vector<int>{20, 10, 10}));
    EXPECT_EQ(camera->cullingMask(), kStaticMask);
    EXPECT_FLOAT_EQ(manager->_minFOV, 60);
    // Despite the field's name, the captured value is the z of the race view's follow offset, the
    // distance that the swing returns to.
    EXPECT_FLOAT_EQ(manager->_startX, -9);

    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    EXPECT_EQ(Priorities(), (std::vector<int>{10, 20, 10}));
    harness->Step(24);  // 0.48 s of real time
    EXPECT_EQ(camera->cullingMask(), kStaticMask);
    harness->Step(2);
    EXPECT_EQ(camera->cullingMask(), kActiveMask);

    // No frame runs between the event and the checks: the end view changes priorities and mask
    // within the call. The mask was the active one just before, so the static one proves a switch.
    Member<mvvm::VoidEvent>("endCamera")->Invoke();
    EXPECT_EQ(Priorities(), (std::vector<int>{10, 10, 20}));
    EXPECT_EQ(camera->cullingMask(), kStaticMask);
    Member<mvvm::VoidEvent>("startCamera")->Invoke();
    EXPECT_EQ(Priorities(), (std::vector<int>{20, 10, 10}));
}

// Destroys the manager while its mask task is still pending, then runs 30 frames, 0.6 s, past the
// 0.5 s delay. The camera is on an object of its own, so its mask can still be read: it must have
// stayed static, and the late task must not have thrown.
TEST_F(CameraManagerTest, TheDelayedMaskTaskOutlivingItsLevelDoesNothing) {
    Member<mvvm::VoidEvent>("gameCamera")->Invoke();
    Object::Destroy(manager->sceneObject());
    harness->Step(30);
    EXPECT_EQ(camera->cullingMask(), kStaticMask);
    EXPECT_EQ(harness->CountLogs(LogType::Exception), 0);
}

TEST_F(CameraManagerTest, SteeringSwingsTheRaceViewAndItComesBackWithoutSteering) {
    auto* cameraX = Member<mvvm::DoubleProperty>("cameraX");
    cameraX->SetValue(5);
    // Long enough for the swing to settle at _xSpeed 3, so the checks are of its resting offsets.
    // Steering of +5 takes the view to x -5, the opposite side, while the tracked point goes to
    // +1.
    harness->StepSeconds(5);
    EXPECT_NEAR(game->followOffset().x, -5, 1e-3);
    EXPECT_NEAR(game->followOffset().z, -9 + 0.5f, 1e-3);  // closer while steering
    EXPECT_NEAR(game->trackedObjectOffset().x, 1, 1e-3);
    // The swing owns x and the follow distance only. The height and the tracked point's z must
    // keep the values given in SetUp, because the flight changes the height too.
    EXPECT_FLOAT_EQ(game->followOffset().y, 5);
    EXPECT_FLOAT_EQ(game->trackedObjectOffset().z, 6);
    cameraX->SetValue(0);
    harness->StepSeconds(5);
    EXPECT_NEAR(game->followOffset().x, 0, 1e-3);
    EXPECT_NEAR(game->followOffset().z, -9, 1e-3);
    EXPECT_NEAR(game->trackedObjectOffset().x, 0, 1e-3);
}

// A wall hit shakes the race view sideways for its time, also while steering, and leaves the
// view where the steering alone puts it.
TEST_F(CameraManagerTest, AWallHitShakesTheRaceViewAndLeavesNoDrift) {
    manager->_wallShakeCurve = AnimationCurve::Linear(0, 1, 1, 1);
    manager->_wallShakePower = 0.4f;
    manager->_wallShakeTime = 0.3f;
    auto* cameraX = Member<mvvm::DoubleProperty>("cameraX");
    cameraX->SetValue(2);
    harness->Step(10);
    const float x0 = game->followOffset().x;
    RaceCues::Raise(RaceCue::WallHit);
    RaceCues::Raise(RaceCue::Gravel);  // other cues do not shake
    float largest = 0;
    float unshaken = x0;
    const float k = 0.02f * manager->_xSpeed;  // the frame step times the swing's speed
    for (int i = 0; i < 60; ++i) {
        harness->Step(1);
        unshaken += (-2 - unshaken) * k;
        largest = std::max(largest, std::fabs(game->followOffset().x - unshaken));
    }
    EXPECT_NEAR(largest, 0.4f, 0.02f);
    EXPECT_NEAR(game->followOffset().x, unshaken, 1e-4f);
    cameraX->SetValue(0);
    harness->StepSeconds(5);
    EXPECT_NEAR(game->followOffset().x, 0, 1e-3);
}

// A portrait screen takes the race view's portrait offsets and lens when the manager starts; a
// landscape one keeps the view as authored, and no portrait lens keeps it too.
TEST_F(CameraManagerTest, APortraitScreenTakesTheHigherRaceView) {
    struct Case {
        int width, height;
        float portraitFov;
        Vector3 follow;
        float fov;
    } cases[] = {
        {720, 1280, 68, {0, 9, -10}, 68},
        {1280, 720, 68, {0, 5, -9}, 60},
        {720, 1280, 0, {0, 5, -9}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        manager->sceneObject()->SetActive(false);
        game->set_followOffset({0, 5, -9});
        game->set_trackedObjectOffset({0, 1, 6});
        game->set_fieldOfView(60);
        manager->_portraitFollowOffset = {0, 9, -10};
        manager->_portraitTrackedOffset = {0, -1.5f, 14};
        manager->_portraitFieldOfView = c.portraitFov;
        Screen::SetSize(c.width, c.height);
        manager->sceneObject()->SetActive(true);
        EXPECT_EQ(game->followOffset(), c.follow);
        EXPECT_EQ(game->fieldOfView(), c.fov);
        EXPECT_EQ(manager->_minFOV, c.fov);  // the flight comes back to this lens
    }
    Screen::SetSize(1280, 720);
}

TEST_F(CameraManagerTest, AFlightWidensAndLiftsWaitsForTheLandingShakesAndReturns) {
    harness->Step(1);
    Launch();
    EXPECT_TRUE(manager->FlightHandleSet());
    harness->Step(5);  // 0.1 s into the quarter-second launch
    // Strictly between the two limits: the view is widening over time and has not jumped to 75.
    EXPECT_GT(game->fieldOfView(), 60);
    EXPECT_LT(game->fieldOfView(), 75);
    EXPECT_GT(game->followOffset().y, 5);
    // 15 frames in all, 0.3 s, so the launch phase is over. The height is then the view's own 5
    // plus the look-upper power of 2.
    harness->Step(10);
    EXPECT_FLOAT_EQ(game->fieldOfView(), 75);
    EXPECT_NEAR(game->followOffset().y, 7, 0.2f);

    // In the air for as long as it takes; a second launch changes nothing.
    const int pulses = Pulses();
    // Far longer than the launch phase, so only the wait for the ground can be holding the wide
    // view. The pulse count was taken in the air, and neither the wait nor the second launch may
    // add to it.
    harness->StepSeconds(2);
    Launch();
    harness->Step(5);
    EXPECT_FLOAT_EQ(game->fieldOfView(), 75);
    EXPECT_EQ(Pulses(), pulses);

    Land();
    ASSERT_TRUE(controller->isGrounded());
    harness->Step(1);
    EXPECT_EQ(Pulses(), pulses + 1);  // the landing
    // Three frames after the landing the shake curve is still near 1, and its power of 0.6 lifts
    // the view above the 7 of the flight.
    harness->Step(2);
    EXPECT_GT(game->followOffset().y, 7);  // the shake on top of the lift
    harness->Step(14);                     // the landing phase is over
    // A loose tolerance, because the return phase is still running at this point, as the handle
    // checked next shows.
    EXPECT_NEAR(game->fieldOfView(), 60, 1.5f);
    EXPECT_TRUE(manager->FlightHandleSet());
    harness->Step(14);  // and the return
    // Compared as equal, not merely near: the return has to end on the captured settings, or
    // repeated flights would let the view drift.
    EXPECT_FLOAT_EQ(game->followOffset().y, 5);
    EXPECT_FLOAT_EQ(game->fieldOfView(), 60);
    EXPECT_FALSE(manager->FlightHandleSet());

    // Idle again: the next launch flies.
    controller->transform()->set_position({0, 10, 0});
    // The upward move clears the grounded state left by Land. Without it the new flight could find
    // its landing at once, and the wide view expected after 15 frames would not hold.
    controller->Move({0, 0.1f, 0});
    ASSERT_FALSE(controller->isGrounded());
    Launch();
    harness->Step(15);
    EXPECT_FLOAT_EQ(game->fieldOfView(), 75);
}

// The wait for the ground has no time limit within these ten seconds: the view stays wide and the
// handle stays set, so the routine is still waiting and has not given up.
TEST_F(CameraManagerTest, ARiderThatNeverLandsLeavesTheWideView) {
    harness->Step(1);
    Launch();
    harness->StepSeconds(10);
    EXPECT_FLOAT_EQ(game->fieldOfView(), 75);
    EXPECT_TRUE(manager->FlightHandleSet());
}

}  // namespace
}  // namespace race_test
