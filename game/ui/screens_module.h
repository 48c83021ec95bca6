#pragma once
// The secondary screens' part of the interface's types: hints, pop-ups, place, fades, switches,
// the sound player and the frame-rate counter, under the names content files use.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace gravelrun::ui {

void RegisterScreenTypes(engine::TypeRegistry& registry);

}  // namespace gravelrun::ui
