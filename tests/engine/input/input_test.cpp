// Input state from injected events: edges per frame, touches driving the pointer, axes, joystick.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/input/screen.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        // Input state is static and outlives each fixture, so it is cleared both before and after
        // a test. Otherwise a key held in one test would still be down in the next.
        Input::Reset();
        // The joystick test's pixel figures depend on this size.
        Screen::SetSize(1000, 2000);
        runtime = std::make_unique<Runtime>();
        runtime->CreateScene("input");
        AttachInput(*runtime);
    }
    void TearDown() override {
        runtime.reset();
        Input::Reset();
    }
    std::unique_ptr<Runtime> runtime;
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndAQuickTapShowsBoth) {
    // Injected events show up in the queries after the next Frame, so each step injects first,
    // then runs a frame, then checks.
    InputInjector::KeyDown(KeyCode::Space);
    runtime->Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    runtime->Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    InputInjector::KeyUp(KeyCode::Space);
    runtime->Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    // Down and up within one frame: both edges are seen, nothing stays held.
    InputInjector::PointerDown({10, 10});
    InputInjector::PointerUp({10, 10});
    runtime->Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, FirstTouchDrivesThePointerAndEndedTouchesLastOneFrame) {
    // 7 and 9 are finger ids. GetTouch takes an index instead, here in the order the fingers went
    // down.
    InputInjector::TouchDown(7, {100, 200});
    InputInjector::TouchDown(9, {500, 600});
    runtime->Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    InputInjector::TouchMove(9, {550, 600});  // the second finger does not move the pointer
    InputInjector::TouchMove(7, {120, 200});
    runtime->Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(120, 200));
    // The delta covers one frame: 550 - 500 = 50.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(50, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    InputInjector::TouchUp(7, {120, 200});
    runtime->Frame();
    // The lifted finger is still listed for this frame, so that its Ended phase can be seen.
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    runtime->Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    // With finger 7 gone, finger 9 moves from index 1 to 0, so an index does not identify a finger
    // across frames. The pointer button stays up: the remaining finger does not take it over.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, NamedAxesRampAndSnapThroughZero) {
    InputInjector::KeyDown(KeyCode::D);
    runtime->Frame();  // 1/60 s at 3 per second
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-5);
    // At 0.05 a frame the axis needs 20 frames to reach 1. The extra ones show that it stops
    // there.
    for (int i = 0; i < 30; ++i) runtime->Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    InputInjector::KeyUp(KeyCode::D);
    // Both events fall in the same frame. A plain ramp would go from 1 to 0.95, but the reversal
    // drops to 0 first and then takes one step, giving -0.05.
    InputInjector::KeyDown(KeyCode::LeftArrow);
    runtime->Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-5);  // reversal starts from 0
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    // An unknown axis name reads as 0.
    EXPECT_EQ(Input::GetAxis("Nonexistent"), 0);
}

TEST_F(InputTest, FloatingJoystickAppearsWhereThePressWentDown) {
    auto* j = SceneObject::Create("Joystick")->AddComponent<FloatingJoystick>();
    j->_radius = 0.1f;  // 100 px on a 1000 px wide screen
    j->_deadZone = 0.2f;
    runtime->Frame();
    EXPECT_FALSE(j->isActive());
    InputInjector::PointerDown({400, 400});
    runtime->Frame();
    EXPECT_TRUE(j->isActive());
    EXPECT_EQ(j->centre(), Vector2(400, 400));
    EXPECT_EQ(j->drawCentre(), j->centre());  // drawn where the press went down by default
    EXPECT_EQ(j->Direction(), Vector2(0));
    struct Case {
        Vector2 to, axes;
    } cases[] = {
        {{450, 400}, {0.5f, 0}},    {{400, 300}, {0, -1}},
        {{700, 400}, {1, 0}},  // beyond the radius: clamped to length 1
        {{410, 410}, {0, 0}},  // inside the dead zone
        {{460, 480}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        InputInjector::PointerMove(c.to);
        runtime->Frame();
        EXPECT_NEAR(j->Horizontal(), c.axes.x, 1e-5) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(j->Vertical(), c.axes.y, 1e-5) << c.to.x << "," << c.to.y;
    }
    // A draw point moves only the drawing: the axes still come from the drag.
    j->_drawPoint = {0.5f, 0.1f};
    EXPECT_EQ(j->drawCentre(), Vector2(0.5f, 0.1f) * Screen::size());
    // On a wide screen the same point would cut the ring's bottom off: the whole ring stays on.
    Screen::SetSize(1280, 720);
    j->_radius = 0.12f;
    EXPECT_NEAR(j->drawCentre().x, 640, 1e-3);
    EXPECT_NEAR(j->drawCentre().y, j->radiusPixels(), 1e-3);
    EXPECT_GT(j->drawCentre().y, 72);
    Screen::SetSize(1000, 2000);
    EXPECT_NEAR(j->Horizontal(), 0.6f, 1e-5);
    InputInjector::PointerUp({460, 480});
    runtime->Frame();
    EXPECT_FALSE(j->isActive());
    EXPECT_EQ(j->Direction(), Vector2(0));
    // A press outside the joystick's area does nothing.
    j->_area = Rect{0, 0, 1, 0.5f};
    InputInjector::PointerDown({400, 1500});
    runtime->Frame();
    EXPECT_FALSE(j->isActive());
}

}  // namespace
