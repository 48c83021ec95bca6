#pragma once
// The physics layer's part of start-up: its registered types, so that scene files can hold
// colliders, controllers, bodies and joints, and the settings asset can be loaded.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace engine::physics {

inline constexpr const char* kPhysicsAssembly = "engine.Physics";

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace engine::physics
