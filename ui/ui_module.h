#pragma once
// The framework's canvas components' part of start-up: the buttons and applicators that tie data
// models and the level flow to the interface's widgets (event invoke buttons, the progress bar
// applicator, level flow buttons), under the names content files use. A library of their own, above
// the models, the level flow and the interface, so that those stay free of window and GL code.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace brindle::ui {

// Also registers the data model and level flow modules' types.
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace brindle::ui
