#pragma once
// The scene management module's part of start-up: its registered types and its start-up hooks.
namespace engine {
class Runtime;
class TypeRegistry;
}  // namespace engine

namespace brindle::scenes {

// Library name as it appears in content and save files.
inline constexpr const char* kScenesAssembly = "brindle.SceneManagement.Runtime";

void RegisterTypes(engine::TypeRegistry& registry);
// BrindleInitBuildInterrupter::ModifySettings before the first scene loads, SceneManager::Init
// after it. Also forgets the scene manager's and the level flow's state of any earlier runtime, so
// that a new runtime starts them afresh.
void RegisterStartupHooks(engine::Runtime& runtime);

}  // namespace brindle::scenes
