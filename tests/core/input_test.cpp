// The pointer service sampling injected pointer input: swipes against the threshold, the frame a
// press lands, release, and the normalised positions.
#include <gtest/gtest.h>

#include "core/input.h"
#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/input/joystick.h"
#include "engine/input/screen.h"

using brindle::Input;
using engine::InputInjector;
using engine::Vector2;

namespace {

// A screen of 1000 by 500 pixels keeps the arithmetic simple: one pixel across is 0.001 of the
// width.
class PointerInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Input::Reset();
        engine::Screen::SetSize(1000, 500);
        harness.runtime().CreateScene("level");
        engine::AttachInput(harness.runtime());
        // These fields are static and outlive a test, so a press or position left by the previous
        // test would otherwise look like the last sample of this one.
        Input::pointerPressedLastFrame = false;
        Input::lastPointerPosition = Input::lastPointerScreenPosition = Vector2(0);
        Input::pointerSwipeDelta = Input::pointerSwipeScreenDelta = Vector2(0);
        // Makes the sampler before any step, so the first injected press is already sampled.
        Input::SharedEngine();
    }
    void TearDown() override { engine::Input::Reset(); }

    // Holds the pointer down at `x` pixels, then moves it by `dx` pixels in one frame.
    void PressThenMove(float x, float dx) {
        // Two steps are needed, since a swipe is the difference between two samples. The height
        // stays at 250 so that no vertical movement arises.
        InputInjector::PointerDown({x, 250});
        harness.Step();
        InputInjector::PointerMove({x + dx, 250});
        harness.Step();
    }

    engine::Harness harness;
};

// SetUp has already made the sampler, so these queries must find it again instead of adding
// another. It sits in the persistent scene, apart from the level.
TEST_F(PointerInputTest, TheSamplerIsMadeOnceAndSurvivesSceneLoads) {
    Input::PointerPressed();
    Input::HorizontalSwipe();
    int samplers = 0;
    harness.runtime().ForEachRoot([&](engine::SceneObject* root) {
        if (root->name() == "input") ++samplers;
    });
    EXPECT_EQ(samplers, 1);
    EXPECT_EQ(Input::SharedEngine()->sceneObject()->scene(), harness.runtime().persistentScene());
}

TEST_F(PointerInputTest, AHorizontalSwipeNeedsMoreThanTheThresholdWhileHeld) {
    struct Case {
        float dx;  // pixels of a 1000 px wide screen
        bool right, left;
    };
    // Ten pixels are 0.01 of the width and do not count yet; eleven do, in either direction.
    for (Case c : {Case{10, false, false}, Case{11, true, false}, Case{-11, false, true}}) {
        SCOPED_TRACE(c.dx);
        PressThenMove(500, c.dx);
        EXPECT_EQ(Input::HorizontalSwipe(), c.right || c.left);
        EXPECT_EQ(Input::RightSwipe(), c.right);
        EXPECT_EQ(Input::LeftSwipe(), c.left);
        EXPECT_FALSE(Input::VerticalSwipe());
        // Released after each case, so that the next press starts afresh and is not taken for a
        // drag.
        InputInjector::PointerUp({500 + c.dx, 250});
        harness.Step();
    }
}

TEST_F(PointerInputTest, NoSwipeInThePressFrameNorAcrossAJumpToANewPress) {
    InputInjector::PointerDown({100, 250});
    harness.Step();
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_FALSE(Input::HorizontalSwipe());

    // Lifted and pressed again far away between two frames: the pointer was held at both
    // samples, but the jump is no drag.
    InputInjector::PointerUp({100, 250});
    // Both events arrive before one step, so the sampler sees a held pointer 800 pixels from its
    // last position. The new press has to reset the starting point.
    InputInjector::PointerDown({900, 250});
    harness.Step();
    EXPECT_TRUE(Input::PointerPressing());
    EXPECT_FALSE(Input::HorizontalSwipe());
    EXPECT_FALSE(Input::RightSwipe());

    InputInjector::PointerMove({950, 250});
    harness.Step();
    EXPECT_TRUE(Input::RightSwipe());
    // Measured from the new press at 900, not from the old one at 100.
    EXPECT_FLOAT_EQ(Input::pointerSwipeScreenDelta.x, 50);
}

TEST_F(PointerInputTest, ReleaseClearsTheSwipeDeltasAndPositionsAreNormalised) {
    PressThenMove(500, 100);
    // 100 of 1000 pixels; this delta is a fraction of the screen, while the other one stays in
    // pixels.
    EXPECT_FLOAT_EQ(Input::pointerSwipeDelta.x, 0.1f);
    InputInjector::PointerUp({600, 250});
    harness.Step();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::pointerSwipeDelta, Vector2(0));
    EXPECT_EQ(Input::pointerSwipeScreenDelta, Vector2(0));

    struct Case {
        Vector2 screen, offset;
    };
    // The pointer is up here, so positions follow it without a press. The offset runs from -1 to 1
    // on each axis with 0 at the centre: 250 of 500 pixels is 0.5 of the height and gives 0.
    for (Case c : {Case{{500, 250}, {0, 0}}, Case{{0, 0}, {-1, -1}}, Case{{1000, 500}, {1, 1}}}) {
        InputInjector::PointerMove(c.screen);
        harness.Step();
        EXPECT_EQ(Input::pointerOffsetFromCenter, c.offset);
        // Converting the normalised position back must return the injected pixels exactly.
        EXPECT_EQ(Input::ViewportPointToScreen(Input::pointerPosition), c.screen);
    }
}

}  // namespace
