#pragma once
// The foundation module's part of start-up: its registered types and its start-up hooks.
namespace engine {
class Runtime;
class TypeRegistry;
}  // namespace engine

namespace brindle::core {

// Library names as they appear in content and save files.
inline constexpr const char* kCoreAssembly = "brindle.Core.Runtime";
inline constexpr const char* kCommonAssembly = "brindle.Common.Runtime";

void RegisterTypes(engine::TypeRegistry& registry);
// InitializeSubsystems before the first scene loads, SpawnInstance after it.
void RegisterStartupHooks(engine::Runtime& runtime);

}  // namespace brindle::core
