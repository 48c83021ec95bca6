#pragma once
// The parts of the tween system's type registration, one per group of types.
namespace engine {
class TypeRegistry;
}

namespace brindle::tweening {

// Timing, easing and the enumerations the descriptions use.
void RegisterTimingTypes(engine::TypeRegistry& registry);
// The module types with their field markers and display conditions, and the aggregators.
void RegisterModuleTypes(engine::TypeRegistry& registry);
// The blackboard, the description assets and the runner components.
void RegisterRunnerTypes(engine::TypeRegistry& registry);

}  // namespace brindle::tweening
