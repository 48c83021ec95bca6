#pragma once
// Input as game code reads it: keys, the pointer (mouse, or the first touch on a touch screen),
// touches and the named axes "Horizontal" and "Vertical". Events come from the window, or from an
// injected source (tests, the headless autopilot); they take effect at the next frame's input
// phase, so within a frame every reader sees the same state. Screen points are in pixels with the
// origin at the bottom-left corner, y up.
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
};

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position{0};
    Vector2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

// One input event, in screen pixels (bottom-left origin).
struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        PointerMove,
        PointerDown,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp
    };
    Kind kind = Kind::PointerMove;
    KeyCode key = KeyCode::None;
    int button = 0;  // 0 left, 1 right, 2 middle
    int finger = 0;  // touch id
    Vector2 position{0};
};

class Input {
  public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Button 0 is also held while the first touch is down.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    static int touchCount();
    static Touch GetTouch(int index);  // in the order the fingers went down

    // "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows): GetAxisRaw is
    // -1, 0 or 1; GetAxis moves toward it at 3 per second and snaps through 0 on reversal. Unknown
    // names read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    // Set by the interface while the pointer went down on one of its elements this press, so that
    // on-screen controls under the interface ignore that press.
    static bool pointerOverInterface();
    static void SetPointerOverInterface(bool over);

    // Sources: queue an event for the next frame.
    static void Push(const InputEvent& e);
    // Frame: applies the queued events (edges of this frame) and advances the axes by
    // `unscaledDelta` seconds. Called once per frame at the input phase.
    static void NewFrame(float unscaledDelta);
    // Drops all state and queued events (between tests).
    static void Reset();
};

// Convenience for scripted input (tests, the autopilot): each call queues events for the next
// frame. Positions in screen pixels, bottom-left origin.
class InputInjector {
  public:
    static void PointerDown(Vector2 position, int button = 0);
    static void PointerMove(Vector2 position);
    static void PointerUp(Vector2 position, int button = 0);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void TouchDown(int finger, Vector2 position);
    static void TouchMove(int finger, Vector2 position);
    static void TouchUp(int finger, Vector2 position);
};

}  // namespace engine
