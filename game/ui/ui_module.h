#pragma once
// The game interface's part of start-up: its registered types, under the names content files use.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace gravelrun::ui {

inline constexpr const char* kGameUiAssembly = "gravelrun.UI";

// Also registers the data model module, whose types the interface's fields hold.
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace gravelrun::ui
