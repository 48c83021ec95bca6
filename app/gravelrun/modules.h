#pragma once
namespace engine {
class Runtime;
}

namespace gravelrun {

// Registers every module's types with the type registry and adds their start-up hooks to the
// runtime, in the order the layers stand: engine, framework, game.
void RegisterModules(engine::Runtime& runtime);

}  // namespace gravelrun
