/*
 * Keeps pointer state in static fields that Sample refreshes from the engine's mouse input, while
 * button and key queries read the engine directly. Pointer queries first call SharedEngine, so the
 * first one creates the component whose Update drives the sampling. Swipe combines the sampled
 * movement with the live button state, and the directional forms then check the sign of that
 * movement.
 */
#include "core/input.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"

namespace brindle {

using engine::Vector2;

Input::Engine* Input::SharedEngine() {
    // A live sampler is reused, so repeated calls do not add a second one that would sample twice
    // per frame and wipe out the deltas.
    if (Engine* existing = _engine.get()) return existing;
    engine::SceneObject* object = engine::SceneObject::Create("input");
    Engine* sampler = object->AddComponent<Engine>();
    object->KeepAliveAcrossSceneLoads();
    _engine = sampler;
    return sampler;
}

Vector2 Input::pointerScreenPosition() {
    SharedEngine();
    return engine::Input::mousePosition();
}

// Deltas are taken against the previous sample, so the last positions may be overwritten only
// after them. A second call in the same frame would leave the deltas at zero.
void Input::Sample() {
    const Vector2 m = engine::Input::mousePosition();
    pointerPosition = ScreenPointToViewport(m);
    pointerDelta = pointerPosition - lastPointerPosition;
    pointerScreenDelta = m - lastPointerScreenPosition;
    // A press only sets the starting point, so the jump from the previous touch never enters the
    // swipe delta.
    if (engine::Input::GetMouseButtonDown(0)) {
        lastPointerSwipedPosition = pointerPosition;
        lastPointerSwipedScreenPosition = m;
    } else if (engine::Input::GetMouseButton(0)) {
        pointerSwipeDelta = pointerPosition - lastPointerSwipedPosition;
        pointerSwipeScreenDelta = m - lastPointerSwipedScreenPosition;
        // The starting point moves along with the pointer, so the swipe delta covers one sample's
        // movement, not the whole drag.
        lastPointerSwipedPosition = pointerPosition;
        lastPointerSwipedScreenPosition = m;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        pointerSwipeDelta = Vector2(0);
        pointerSwipeScreenDelta = Vector2(0);
    }
    lastPointerPosition = pointerPosition;
    lastPointerScreenPosition = m;
    // Maps 0..1 to -1..1 with the screen centre at 0: a viewport x of 0.75 becomes 0.5.
    pointerOffsetFromCenter = 2.0f * lastPointerPosition - Vector2(1);
    pointerPressedLastFrame = engine::Input::GetMouseButton(0);
}

bool Input::PointerPressed() {
    SharedEngine();
    return engine::Input::GetMouseButtonDown(0);
}
bool Input::PointerPressing() {
    SharedEngine();
    return engine::Input::GetMouseButton(0);
}
bool Input::PointerUp() {
    SharedEngine();
    return engine::Input::GetMouseButtonUp(0);
}

bool Input::Swipe(Vector2 axis, float threshold) {
    SharedEngine();
    if (!pointerPressedLastFrame || !engine::Input::GetMouseButton(0)) return false;
    // Once Sample has run in the press frame, pointerPressedLastFrame is already true, so this
    // test is what rejects that frame.
    if (engine::Input::GetMouseButtonDown(0)) return false;
    // The axis scales each component: with (1, 0), a delta of (0.03, 0.2) counts as 0.03.
    const Vector2 along(axis.x * pointerDelta.x, axis.y * pointerDelta.y);
    return glm::length(along) > std::clamp(threshold, 0.0f, 1.0f);
}
bool Input::HorizontalSwipe(float threshold) {
    return Swipe(Vector2(1, 0), threshold);
}
bool Input::VerticalSwipe(float threshold) {
    return Swipe(Vector2(0, 1), threshold);
}
bool Input::UpSwipe(float threshold) {
    return VerticalSwipe(threshold) && pointerDelta.y > threshold;
}
bool Input::BottomSwipe(float threshold) {
    // VerticalSwipe has already required a length above the threshold, so for thresholds in 0..1
    // this leaves only downward movement: at 0.01, a delta of -0.03 passes and 0.03 does not.
    return VerticalSwipe(threshold) && pointerDelta.y < threshold;
}
bool Input::LeftSwipe(float threshold) {
    return HorizontalSwipe(threshold) && pointerDelta.x < threshold;
}
bool Input::RightSwipe(float threshold) {
    return HorizontalSwipe(threshold) && pointerDelta.x > threshold;
}

// Key queries need no sampled state, so they do not create the sampling object.
bool Input::GetKeyDown(engine::KeyCode key) {
    return engine::Input::GetKeyDown(key);
}
bool Input::GetKey(engine::KeyCode key) {
    return engine::Input::GetKey(key);
}
bool Input::GetKeyUp(engine::KeyCode key) {
    return engine::Input::GetKeyUp(key);
}

Vector2 Input::ScreenPointToViewport(Vector2 p) {
    const Vector2 size = engine::Screen::size();
    // A screen dimension of zero yields 0 instead of a division by zero.
    return Vector2(size.x > 0 ? p.x / size.x : 0, size.y > 0 ? p.y / size.y : 0);
}
Vector2 Input::ViewportPointToScreen(Vector2 v) {
    const Vector2 size = engine::Screen::size();
    return Vector2(v.x * size.x, v.y * size.y);
}

}  // namespace brindle
