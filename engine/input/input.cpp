/*
 * Holds the frame's input state and changes it by replaying queued events. Push, which
 * InputInjector also uses, only appends to a queue; NewFrame clears the last frame's edges, drops
 * finished touches, applies the queue in order and then eases the two axes. The getters read the
 * single State behind S(), so their answers change only in NewFrame and Reset, apart from the
 * interface flag, which has its own setter.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr int kKeySlots = 512;
constexpr int kButtons = 3;
constexpr float kAxisSensitivity = 3;
constexpr float kAxisGravity = 3;

// One key or button: held lasts, while down and up mark changes within the current frame. A
// repeated press makes no second down, and a release without a press makes no up. A press and
// release applied in the same frame leave held false with both edges true, so a quick tap still
// shows.
struct Edge {
    bool held = false, down = false, up = false;
    void Press() {
        if (!held) down = true;
        held = true;
    }
    void Release() {
        if (held) up = true;
        held = false;
    }
};

struct State {
    std::array<Edge, kKeySlots> keys{};
    std::array<Edge, kButtons> buttons{};
    Vector2 pointer{0};
    std::vector<Touch> touches;
    int pointerFinger = -1;  // the touch that drives the pointer
    std::vector<InputEvent> queue;
    std::vector<InputEvent> applying;
    float horizontal = 0, vertical = 0;
    bool overInterface = false;
};

State& S() {
    static State s;
    return s;
}

// Gives the array index of a key, or -1 for None and for codes outside 1..511.
int Slot(KeyCode k) {
    const int v = static_cast<int>(k);
    return v > 0 && v < kKeySlots ? v : -1;
}

// Skips finished touches, so a finger that lifts and lands again in one frame gets a second entry
// beside its ended one. The returned pointer is good only until the touch list next changes size.
Touch* FindTouch(int finger) {
    for (Touch& t : S().touches)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

void Apply(const InputEvent& e) {
    State& s = S();
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
            if (int i = Slot(e.key); i >= 0) s.keys[i].Press();
            break;
        case K::KeyUp:
            if (int i = Slot(e.key); i >= 0) s.keys[i].Release();
            break;
        case K::PointerMove:
            s.pointer = e.position;
            break;
        case K::PointerDown:
            s.pointer = e.position;
            if (e.button >= 0 && e.button < kButtons) s.buttons[e.button].Press();
            break;
        case K::PointerUp:
            s.pointer = e.position;
            if (e.button >= 0 && e.button < kButtons) s.buttons[e.button].Release();
            break;
        case K::TouchDown: {
            if (FindTouch(e.finger)) break;  // a repeated down for a finger already down
            Touch t;
            t.fingerId = e.finger;
            t.position = e.position;
            t.phase = TouchPhase::Began;
            s.touches.push_back(t);
            // The first finger also acts as mouse button 0. When it lifts, fingers still down
            // don't take over; the next one to land does.
            if (s.pointerFinger < 0) {
                s.pointerFinger = e.finger;
                s.pointer = e.position;
                s.buttons[0].Press();
            }
            break;
        }
        case K::TouchMove:
            if (Touch* t = FindTouch(e.finger)) {
                // Several moves in a frame add up: 10 to 14 to 20 gives a delta of 10.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // A touch that lands and moves in the same frame stays Began, so readers don't
                // miss its start.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                if (e.finger == s.pointerFinger) s.pointer = e.position;
            }
            break;
        case K::TouchUp:
            if (Touch* t = FindTouch(e.finger)) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
                if (e.finger == s.pointerFinger) {
                    s.pointer = e.position;
                    s.buttons[0].Release();
                    s.pointerFinger = -1;
                }
            }
            break;
    }
}

float RawAxis(std::string_view name) {
    const State& s = S();
    // The index needs no test here: the largest key asked for is 276, inside the 512 slots.
    auto held = [&](KeyCode k) { return s.keys[Slot(k)].held; };
    float v = 0;
    if (name == "Horizontal") {
        // Opposite keys held together cancel to 0, while D and the right arrow together still give
        // 1.
        if (held(KeyCode::D) || held(KeyCode::RightArrow)) v += 1;
        if (held(KeyCode::A) || held(KeyCode::LeftArrow)) v -= 1;
    } else if (name == "Vertical") {
        if (held(KeyCode::W) || held(KeyCode::UpArrow)) v += 1;
        if (held(KeyCode::S) || held(KeyCode::DownArrow)) v -= 1;
    }
    return v;
}

// Moves value toward target by at most 3 * dt. With dt 0.1, a value of 0.6 and a target of -1
// restart from 0 and give -0.3; with a target of 0 the same value eases to 0.3.
float Smooth(float value, float target, float dt) {
    if (target != 0) {
        if (value * target < 0) value = 0;  // snap through zero on reversal
        return MoveTowards(value, target, kAxisSensitivity * dt);
    }
    return MoveTowards(value, 0, kAxisGravity * dt);
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    const int i = Slot(key);
    return i >= 0 && S().keys[i].held;
}
bool Input::GetKeyDown(KeyCode key) {
    const int i = Slot(key);
    return i >= 0 && S().keys[i].down;
}
bool Input::GetKeyUp(KeyCode key) {
    const int i = Slot(key);
    return i >= 0 && S().keys[i].up;
}
// Mouse buttons count as well, and so does the first touch through button 0.
bool Input::anyKey() {
    for (const Edge& e : S().keys)
        if (e.held) return true;
    for (const Edge& e : S().buttons)
        if (e.held) return true;
    return false;
}
bool Input::anyKeyDown() {
    for (const Edge& e : S().keys)
        if (e.down) return true;
    for (const Edge& e : S().buttons)
        if (e.down) return true;
    return false;
}

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kButtons && S().buttons[b].held;
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kButtons && S().buttons[b].down;
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kButtons && S().buttons[b].up;
}
Vector2 Input::mousePosition() {
    return S().pointer;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
// An index out of range gives a default Touch, whose phase is Began, so check touchCount first.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}

float Input::GetAxis(std::string_view name) {
    if (name == "Horizontal") return S().horizontal;
    if (name == "Vertical") return S().vertical;
    return 0;
}
float Input::GetAxisRaw(std::string_view name) {
    return RawAxis(name);
}

bool Input::pointerOverInterface() {
    return S().overInterface;
}
// NewFrame leaves this flag alone, so it stays set until the caller clears it or Reset runs.
void Input::SetPointerOverInterface(bool over) {
    S().overInterface = over;
}

void Input::Push(const InputEvent& e) {
    S().queue.push_back(e);
}

void Input::NewFrame(float unscaledDelta) {
    State& s = S();
    for (Edge& e : s.keys) e.down = e.up = false;
    for (Edge& e : s.buttons) e.down = e.up = false;
    // Touches that ended last frame are gone; the others are stationary until they move.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0);
    }
    // Swap, so that events pushed while applying wait for the next frame.
    s.applying.swap(s.queue);
    for (const InputEvent& e : s.applying) Apply(e);
    s.applying.clear();
    // Read after the events are applied, so a key pressed this frame already moves its axis.
    s.horizontal = Smooth(s.horizontal, RawAxis("Horizontal"), unscaledDelta);
    s.vertical = Smooth(s.vertical, RawAxis("Vertical"), unscaledDelta);
}

// Held keys and touches vanish without an up edge or an Ended phase.
void Input::Reset() {
    State& s = S();
    s.keys = {};
    s.buttons = {};
    s.pointer = Vector2(0);
    s.touches.clear();
    s.pointerFinger = -1;
    s.queue.clear();
    s.horizontal = s.vertical = 0;
    s.overInterface = false;
}

// The braces here and below fill InputEvent in its declared order: kind, key, button, finger,
// position.
void InputInjector::PointerDown(Vector2 p, int button) {
    Input::Push({InputEvent::Kind::PointerDown, KeyCode::None, button, 0, p});
}
void InputInjector::PointerMove(Vector2 p) {
    Input::Push({InputEvent::Kind::PointerMove, KeyCode::None, 0, 0, p});
}
void InputInjector::PointerUp(Vector2 p, int button) {
    Input::Push({InputEvent::Kind::PointerUp, KeyCode::None, button, 0, p});
}
void InputInjector::KeyDown(KeyCode k) {
    Input::Push({InputEvent::Kind::KeyDown, k, 0, 0, Vector2(0)});
}
void InputInjector::KeyUp(KeyCode k) {
    Input::Push({InputEvent::Kind::KeyUp, k, 0, 0, Vector2(0)});
}
void InputInjector::TouchDown(int finger, Vector2 p) {
    Input::Push({InputEvent::Kind::TouchDown, KeyCode::None, 0, finger, p});
}
void InputInjector::TouchMove(int finger, Vector2 p) {
    Input::Push({InputEvent::Kind::TouchMove, KeyCode::None, 0, finger, p});
}
void InputInjector::TouchUp(int finger, Vector2 p) {
    Input::Push({InputEvent::Kind::TouchUp, KeyCode::None, 0, finger, p});
}

}  // namespace engine
