/*
 * Sends rumble pulses to one game controller through SDL, opening it only when an enabled pulse
 * needs it. The switch, the open handle and the subsystem flag live in one function-local static
 * that the calls share, and a controller that has gone away is closed and replaced at the next
 * enabled pulse.
 */
#include "engine/input/controller_rumble.h"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {

struct RumbleState {
    bool enabled = false;
    bool initialised = false;
    SDL_GameController* controller = nullptr;
};

RumbleState& S() {
    static RumbleState s;
    return s;
}

SDL_GameController* Controller() {
    RumbleState& s = S();
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
    if (s.controller) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
    }
    // The flag pairs one subsystem start with one quit in Shutdown.
    if (!s.initialised) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
        s.initialised = true;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (s.controller = SDL_GameControllerOpen(i))) break;
    return s.controller;
}

}  // namespace

void ControllerRumble::SetEnabled(bool on) {
    S().enabled = on;
}

bool ControllerRumble::enabled() {
    return S().enabled;
}

bool ControllerRumble::Pulse(float strength, int milliseconds) {
    if (!S().enabled) return false;
    SDL_GameController* c = Controller();
    if (!c) return false;
    // Both motors get the same level; strength 0.5 gives 32767 of 65535.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    return SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(milliseconds)) == 0;
}

void ControllerRumble::Shutdown() {
    RumbleState& s = S();
    if (s.controller) SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
    if (s.initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.initialised = false;
}

}  // namespace engine
