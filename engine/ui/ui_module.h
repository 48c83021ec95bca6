#pragma once
// The interface layer's part of start-up: canvas components for scene files. Registers the
// render and input layers' types too, since the interface uses them.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace engine::ui {

inline constexpr const char* kUiAssembly = "engine.UI";

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace engine::ui
