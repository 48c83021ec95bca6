// The canvas interface run headless: layout, groups, hit testing and clicks by injected input.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/overlay.h"
#include "engine/ui/presentation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

using namespace engine;

namespace {

// Checks the canvas interface without a window, on a simulated portrait screen of 1080x1920. The
// fixture creates a runtime, a presentation on top of it and one root canvas, and the tests hang
// rectangles under it with Box. A call to runtime->Frame() lays out the tree and handles injected
// input, so tests run a frame after building or changing something and before they ask for
// rectangles, tints or hits. Input and screen positions have their origin at the bottom left.
// Input is static, so it is reset before and after each test.
class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Input::Reset();
        runtime = std::make_unique<Runtime>();
        runtime->CreateScene("ui");
        PresentationConfig pc;
        pc.window.width = 1080;
        pc.window.height = 1920;
        // The presentation is created from the runtime by reference, so the runtime must exist
        // first and TearDown releases the presentation before it.
        presentation = Presentation::Create(*runtime, pc);
        canvasObj = SceneObject::Create("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<RectTransform>();
    }
    void TearDown() override {
        presentation.reset();
        runtime.reset();
        Input::Reset();
    }
    // A child rect of `parent` with an image.
    SceneObject* Box(const char* name, SceneObject* parent, Vector2 aMin, Vector2 aMax, Vector2 pos,
                     Vector2 size) {
        // The size is added to the span between the anchors. With equal anchors it is the full
        // size; with anchors (0, 0) and (1, 1) a size of (0, 0) fills the parent. Later boxes
        // under the same parent lie in front of earlier ones.
        SceneObject* o = SceneObject::CreateChild(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->_anchorMin = aMin;
        rt->_anchorMax = aMax;
        rt->_anchoredPosition = pos;
        rt->_sizeDelta = size;
        o->AddComponent<Image>();
        return o;
    }
    // Press and release each get a frame of their own, so the interface sees the button held
    // before it sees it let go.
    void Click(Vector2 p) {
        InputInjector::PointerDown(p);
        runtime->Frame();
        InputInjector::PointerUp(p);
        runtime->Frame();
    }
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Presentation> presentation;
    // Plain pointers to objects created in the runtime's scene. They must not be used once
    // TearDown has released the runtime.
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

// Place is a static function of its arguments, so this test needs neither the fixture nor a scene.
TEST(RectLayout, AnchorsPivotPositionAndSize) {
    // Width is anchor span times parent width plus size; x is the anchor point at the pivot plus
    // position, minus pivot times width. For the inset case: width 1 * 1000 - 20 = 980 and x = 500
    // + 0 - 490 = 10. For the top-right case: x = 1000 - 10 - 200 = 790 and y = 500 - 10 - 100 =
    // 390. Heights and y work the same way, with y growing upwards.
    const Rect parent{0, 0, 1000, 500};
    struct Case {
        Vector2 aMin, aMax, pivot, pos, size;
        Rect expected;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 225, 100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 980, 480}},  // stretch, inset
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {790, 390, 200, 100}},  // top-right corner
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 80}, {0, 20, 1000, 80}},        // bottom bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectTransform::Place(parent, c.aMin, c.aMax, c.pivot, c.pos, c.size), c.expected);
}

TEST_F(CanvasTest, ReferenceResolutionScalesTheLayoutToTheScreen) {
    // Anchored along the top edge, 100 units down from it and 200 high. The centre lies at 1920 -
    // 100 = 1820, so the bottom edge is at 1820 - 100 = 1720.
    SceneObject* bar = Box("Bar", canvasObj, {0, 1}, {1, 1}, {0, -100}, {0, 200});
    runtime->Frame();
    const Rect r = bar->GetComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_EQ(r, (Rect{0, 1720, 1080, 200}));

    // Half the reference size on both axes: everything halves.
    Screen::SetSize(540, 960);
    // Layout is called directly, so the new screen size takes effect without running another
    // frame.
    presentation->ui().Layout(Screen::size());
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(bar->GetComponent<RectTransform>()->screenRect(), (Rect{0, 860, 540, 100}));
    // A landscape screen with match 0.5: the geometric mean of the two ratios.
    Screen::SetSize(1920, 1080);
    presentation->ui().Layout(Screen::size());
    // The two ratios are each other's inverse, 1.778 and 0.5625, so their product and its root are
    // 1. Weighing the plain ratios half and half would give about 1.17 instead.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt((1920.0f / 1080) * (1080.0f / 1920)), 1e-5);
}

TEST_F(CanvasTest, ScaleOfAParentScalesChildrenAboutItsPivot) {
    SceneObject* panel = Box("Panel", canvasObj, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    SceneObject* child = Box("Child", panel, {0, 0}, {0, 0}, {50, 50}, {100, 100});
    panel->transform()->set_localScale({0.5f, 0.5f, 1});
    runtime->Frame();
    // Unscaled, the panel spans 340 to 740 across and 760 to 1160 upwards, around the screen
    // centre (540, 960). Halving about the central pivot keeps that centre and gives 440 to 640
    // and 860 to 1060.
    EXPECT_EQ(panel->GetComponent<RectTransform>()->screenRect(), (Rect{440, 860, 200, 200}));
    // Child centre at (50, 50) of the panel's 400-unit square, halved: 25 in from the corner.
    EXPECT_EQ(child->GetComponent<RectTransform>()->screenRect(), (Rect{440, 860, 50, 50}));
}

TEST_F(CanvasTest, HitsGoFrontToBackAndGroupsControlInput) {
    // Fills the canvas and is created first, so it lies behind the button and catches whatever the
    // button lets through.
    SceneObject* back = Box("Back", canvasObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    SceneObject* buttonObj =
        Box("Button", canvasObj, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
    auto* button = buttonObj->AddComponent<Button>();
    SceneObject* label = Box("Label", buttonObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The label covers the whole button and lies in front of it. If it took hits, the test below
    // would get the label's image instead of the button's.
    label->GetComponent<Image>()->_raycastTarget = false;
    int clicks = 0;
    button->onClick().Add([&] { ++clicks; });
    runtime->Frame();

    const Vector2 centre(540, 960);
    auto& ui = presentation->ui();
    EXPECT_EQ(ui.HitTest(centre), buttonObj->GetComponent<Image>());  // the label ignores hits
    EXPECT_EQ(ui.HitTest({10, 10}), back->GetComponent<Image>());
    Click(centre);
    EXPECT_EQ(clicks, 1);
    // Still true after the frame that handled the release, because the pointer has not left the
    // button.
    EXPECT_TRUE(Input::pointerOverInterface());

    // Released elsewhere: no click.
    InputInjector::PointerDown(centre);
    runtime->Frame();
    EXPECT_TRUE(button->isPressed());
    // The pressed look is applied by tinting the button's image, so it can be read back from there
    // while the pointer is held.
    EXPECT_EQ(buttonObj->GetComponent<Image>()->tint, button->_pressedColor);
    InputInjector::PointerUp({10, 10});
    runtime->Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());

    // A parent group that is not interactable disables the button (and dims it) but still
    // catches the hit; one that does not block raycasts lets hits through to what lies behind.
    auto* group = canvasObj->AddComponent<CanvasGroup>();
    group->set_interactable(false);
    // Click also runs the frames in which the group's new state reaches the button, so the tint
    // can be checked right after it.
    Click(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(buttonObj->GetComponent<Image>()->tint, button->_disabledColor);
    auto* buttonGroup = buttonObj->AddComponent<CanvasGroup>();
    buttonGroup->set_blocksRaycasts(false);
    // The outer group is switched back on first, so the missing hit can come from blocksRaycasts
    // alone. The image at the centre is now skipped and the full-size box behind it answers.
    group->set_interactable(true);
    runtime->Frame();
    EXPECT_EQ(ui.HitTest(centre), back->GetComponent<Image>());
    // Alpha multiplies down the tree.
    group->set_alpha(0.5f);
    buttonGroup->set_alpha(0.5f);
    runtime->Frame();
    // The label has no group of its own; it inherits 0.5 from the button and 0.5 from the canvas,
    // and 0.5 * 0.5 = 0.25. Its own colour is opaque, so the drawn alpha is the same 0.25.
    EXPECT_FLOAT_EQ(label->GetComponent<Image>()->groupAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(label->GetComponent<Image>()->drawColor().a, 0.25f);
}

TEST_F(CanvasTest, HigherSortingOrderCanvasIsHitFirst) {
    SceneObject* under = Box("Under", canvasObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    SceneObject* topCanvas = SceneObject::Create("Top");
    // Both boxes fill the same screen, so the sorting order of their canvases decides which is
    // hit.
    topCanvas->AddComponent<Canvas>()->_sortingOrder = 5;
    SceneObject* over = Box("Over", topCanvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    runtime->Frame();
    EXPECT_EQ(presentation->ui().HitTest({500, 500}), over->GetComponent<Image>());
    // An inactive object drops out of hit testing, and the hit then falls through to the canvas
    // below.
    over->SetActive(false);
    runtime->Frame();
    EXPECT_EQ(presentation->ui().HitTest({500, 500}), under->GetComponent<Image>());
}

TEST_F(CanvasTest, SliderFollowsThePointerAndMovesItsFill) {
    SceneObject* s = Box("Slider", canvasObj, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 100});
    SceneObject* fill = Box("Fill", s, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The fill covers the slider, so it must ignore hits for the slider's own image to receive the
    // press.
    fill->GetComponent<Image>()->_raycastTarget = false;
    auto* slider = s->AddComponent<Slider>();
    slider->_fillRect = Ref<RectTransform>(fill->GetComponent<RectTransform>());
    slider->_maxValue = 10;
    std::vector<float> heard;
    slider->onValueChanged().Add([&](float v) { heard.push_back(v); });
    runtime->Frame();
    // The slider spans x 40..1040.
    InputInjector::PointerDown({290, 960});
    runtime->Frame();
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    // The pointer is outside the slider and even off the 1080-wide screen, yet the drag goes on
    // because the press began on the slider.
    InputInjector::PointerMove({2000, 960});  // beyond the end: clamped
    runtime->Frame();
    EXPECT_FLOAT_EQ(slider->value(), 10);
    InputInjector::PointerUp({2000, 960});
    runtime->Frame();
    // Two changes, two calls. The release at the same place leaves the value at 10 and must not
    // report it again.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10}));
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax().x, 1);
    slider->_wholeNumbers = true;
    // Rounded to the nearest whole number, 3.4 becomes 3, and the fill's right anchor moves to 3 /
    // 10 = 0.3 of the slider. Setting the value from code moves the fill just as dragging does.
    slider->set_value(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax().x, 0.3f);
}

TEST_F(CanvasTest, JoystickIgnoresPressesThatLandOnTheInterface) {
    // Spans 0 to 200 on both axes, so (100, 100) is on it while (300, 100) and (540, 960) are not.
    Box("Button", canvasObj, {0, 0}, {0, 0}, {100, 100}, {200, 200})->AddComponent<Button>();
    auto* joystick = SceneObject::Create("Joystick")->AddComponent<FloatingJoystick>();
    runtime->Frame();
    InputInjector::PointerDown({100, 100});
    runtime->Frame();
    // The drag leaves the button with the pointer still down. Where the press began is what
    // counts, so the joystick must not take over in mid-drag.
    InputInjector::PointerMove({300, 100});
    runtime->Frame();
    EXPECT_FALSE(joystick->isActive());
    EXPECT_EQ(joystick->Horizontal(), 0);
    // The release and the new press go in together ahead of one frame, and both must be handled
    // for the joystick to start.
    InputInjector::PointerUp({300, 100});
    InputInjector::PointerDown({540, 960});
    runtime->Frame();
    EXPECT_TRUE(joystick->isActive());
}

TEST_F(CanvasTest, WhatCannotBeSeenTakesNoPresses) {
    // A full-screen cover over a button and the joystick: a black fade at alpha 0, then an image
    // whose own colour is transparent. Neither may swallow the first touch.
    SceneObject* buttonObj = Box("Button", canvasObj, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    buttonObj->AddComponent<Button>();
    // Created after the button, so it lies in front and hides it as long as it can be seen.
    SceneObject* cover = Box("Cover", canvasObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* coverGroup = cover->AddComponent<CanvasGroup>();
    auto* joystick = SceneObject::Create("Joystick")->AddComponent<FloatingJoystick>();
    auto& ui = presentation->ui();
    runtime->Frame();
    EXPECT_EQ(ui.HitTest({100, 100}), cover->GetComponent<Image>());  // seen, so it takes hits

    coverGroup->set_alpha(0);
    runtime->Frame();
    EXPECT_EQ(ui.HitTest({100, 100}), buttonObj->GetComponent<Image>());
    // The group is made opaque again, so that this time the image's own alpha is the one reason
    // for being skipped.
    coverGroup->set_alpha(1);
    cover->GetComponent<Image>()->set_color({0, 0, 0, 0});
    runtime->Frame();
    EXPECT_EQ(ui.HitTest({100, 100}), buttonObj->GetComponent<Image>());
    // Away from the button just the invisible cover is left, so nothing is hit and the press below
    // is free for the joystick.
    EXPECT_EQ(ui.HitTest({540, 960}), nullptr);
    InputInjector::PointerDown({540, 960});
    runtime->Frame();
    EXPECT_TRUE(joystick->isActive());
    InputInjector::PointerUp({540, 960});
    runtime->Frame();
}

TEST_F(CanvasTest, OverlayButtonClicksOnlyWhenPressedAndReleasedInside) {
    const Rect r{10, 10, 200, 60};  // top-left origin
    int clicks = 0;
    auto frame = [&] { runtime->Frame(); };
    // The overlay is issued from game code each frame; here, between frames.
    auto issue = [&] { clicks += Overlay::Button(r, "Next") ? 1 : 0; };
    // 30 below the top edge in the overlay's coordinates, inside its 10 to 70, and x = 50 is
    // inside 10 to 210. Passing 30 directly would put the pointer near the bottom of the screen.
    const Vector2 inside(50, 1920 - 30);  // bottom-left origin
    InputInjector::PointerDown(inside);
    frame();
    issue();
    InputInjector::PointerUp(inside);
    frame();
    issue();
    EXPECT_EQ(clicks, 1);
    // The reverse case: at (500, 500) the press is outside, so a release over the button does not
    // count as a click.
    InputInjector::PointerDown({500, 500});
    frame();
    issue();
    InputInjector::PointerUp(inside);
    frame();
    issue();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
