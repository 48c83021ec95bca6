#pragma once
// The render layer's part of start-up: its registered types, so that scene files can hold meshes,
// renderers, cameras, lights, labels and particle effects, and asset files materials and sprites.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace engine::rendering {

inline constexpr const char* kRenderAssembly = "engine.Rendering";

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace engine::rendering
