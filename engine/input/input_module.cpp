#include "engine/input/input_module.h"

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"

namespace engine::input {

void RegisterTypes(TypeRegistry& reg) {
    // The keys content may name (a debug panel's hide key, ...).
    reg.Enum<KeyCode>(
        "engine.KeyCode", "engine",
        {{"None", 0},        {"Backspace", 8},    {"Tab", 9},         {"Return", 13},
         {"Escape", 27},     {"Space", 32},       {"Delete", 127},    {"UpArrow", 273},
         {"DownArrow", 274}, {"RightArrow", 275}, {"LeftArrow", 276}, {"F1", 282},
         {"F2", 283},        {"F3", 284},         {"F4", 285},        {"F5", 286},
         {"F6", 287},        {"F7", 288},         {"F8", 289},        {"F9", 290},
         {"F10", 291},       {"F11", 292},        {"F12", 293}});
    reg.Register<Rect>("engine.Rect", "engine")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    reg.Register<FloatingJoystick, Component>("engine.Input.FloatingJoystick", "engine.Input")
        .Field("_radius", &FloatingJoystick::_radius)
        .Field("_deadZone", &FloatingJoystick::_deadZone)
        .Field("_handleRange", &FloatingJoystick::_handleRange)
        .Field("_area", &FloatingJoystick::_area);
}

}  // namespace engine::input
