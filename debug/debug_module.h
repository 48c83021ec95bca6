#pragma once
// The debug tools' part of start-up: their registered types and the static binder's start-up hook.
namespace engine {
class Runtime;
class TypeRegistry;
}  // namespace engine

namespace brindle::debug {

// Library name as it appears in content files.
inline constexpr const char* kDebugAssembly = "brindle.DebugPanel.Runtime";

void RegisterTypes(engine::TypeRegistry& registry);
// Resolves the statically bound debug panel buttons once all code is loaded.
void RegisterStartupHooks(engine::Runtime& runtime);

}  // namespace brindle::debug
