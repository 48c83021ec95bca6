/*
 * Describes the input layer's types to the type registry: the key codes as a named enum, the
 * rectangle, and the floating joystick as a component with its tunable fields. Each field pairs a
 * string name with a member pointer, so renaming the member alone leaves the registered name as it
 * was.
 */
#include "engine/input/input_module.h"

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/input/key_names.h"

namespace engine::input {

void RegisterTypes(TypeRegistry& reg) {
    // The keys content may name (a debug panel's hide key, ...).
    std::vector<EnumEntry> keys;
    // A key absent from the KeyNames table gets no entry in the registered enum.
    for (const KeyName& k : KeyNames()) keys.push_back({k.name, static_cast<int64_t>(k.code)});
    reg.Enum<KeyCode>("engine.KeyCode", "engine", std::move(keys));
    reg.Register<Rect>("engine.Rect", "engine")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    reg.Register<FloatingJoystick, Component>("engine.Input.FloatingJoystick", "engine.Input")
        .Field("_radius", &FloatingJoystick::_radius)
        .Field("_deadZone", &FloatingJoystick::_deadZone)
        .Field("_handleRange", &FloatingJoystick::_handleRange)
        .Field("_area", &FloatingJoystick::_area)
        .Field("_drawPoint", &FloatingJoystick::_drawPoint);
}

}  // namespace engine::input
