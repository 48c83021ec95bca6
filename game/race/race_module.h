#pragma once
// The race's part of start-up: its registered types, so that scene and template files can hold
// riders, their modules, inputs, way points, obstacles and the haptics service.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace gravelrun::race {

inline constexpr const char* kGameAssembly = "gravelrun.Game";

// Also registers the data model module's types the race's fields use.
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace gravelrun::race
