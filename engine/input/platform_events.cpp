/*
 * Translates SDL events into the engine's own input events. FeedPlatformEvent picks the kind,
 * converts the key, button or position with the helpers above it, and queues the result with
 * Input::Push, so nothing takes effect before the next Input::NewFrame. Events the engine has no
 * use for return early and never reach the queue.
 */
#include "engine/input/platform_events.h"

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace engine {
namespace {

KeyCode ToKeyCode(SDL_Keycode k) {
    // Letters, digits and F1 to F12 run in sequence on both sides, so the offset carries over:
    // SDLK_c is 2 past SDLK_a and gives 97 + 2, KeyCode::C. The function and arrow keys can't
    // simply be cast, because SDL's values for them lie far above the engine's key range.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// Window coordinates (top-left origin, window units) to screen pixels (bottom-left origin).
Vector2 ToScreen(Uint32 windowId, int x, int y) {
    // The scale covers windows whose units differ from pixels. In an 800x600 window on a 1600x1200
    // screen both factors are 2, so the point 100, 100 becomes 200, 1000. An unknown window or a
    // zero size keeps the factor at 1.
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx,
            static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

// Buttons beyond these three give -1, which makes the caller drop the event.
int ToButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// The argument must point to an SDL_Event; the untyped pointer is cast without a check.
void FeedPlatformEvent(const void* platformEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(platformEvent);
    using K = InputEvent::Kind;
    InputEvent ev;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat of a held key is not a new press.
            if (e.key.repeat) return;
            ev.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            ev.key = ToKeyCode(e.key.keysym.sym);
            if (ev.key == KeyCode::None) return;
            break;
        case SDL_MOUSEMOTION:
            // SDL can also report a touch as mouse events. The finger cases below already handle
            // it, so taking both would feed the pointer twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            ev.kind = K::PointerMove;
            ev.position = ToScreen(e.motion.windowID, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp;
            ev.button = ToButton(e.button.button);
            if (ev.button < 0) return;
            ev.position = ToScreen(e.button.windowID, e.button.x, e.button.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            ev.kind = e.type == SDL_FINGERDOWN ? K::TouchDown
                      : e.type == SDL_FINGERUP ? K::TouchUp
                                               : K::TouchMove;
            // Finger positions are fractions, so they need no window lookup: y 0.25 on a screen
            // 1200 pixels high becomes 900.
            ev.finger = static_cast<int>(e.tfinger.fingerId);
            // Touch coordinates are 0..1 of the window, from the top-left.
            ev.position = {e.tfinger.x * static_cast<float>(Screen::width()),
                           (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
            break;
        default:
            return;
    }
    Input::Push(ev);
}

}  // namespace engine
