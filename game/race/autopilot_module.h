#pragma once
// The autopilot's registered type, so that scene and template files may name it and its settings.
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace gravelrun::race {

void RegisterAutopilotTypes(engine::TypeRegistry& registry);

}  // namespace gravelrun::race
