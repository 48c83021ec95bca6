#include "engine/input/input_module.h"

#include "engine/core/type_registry.h"
#include "engine/input/joystick.h"

namespace engine::input {

void RegisterTypes(TypeRegistry& reg) {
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
