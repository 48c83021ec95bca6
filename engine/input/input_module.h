#pragma once
// The input layer's part of start-up: the on-screen joystick as a scene component.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace engine::input {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace engine::input
