#pragma once
// The pooling module's part of start-up: its registered types and the hook that builds the pools of
// the "Pooling" settings before the first scene loads.
namespace engine {
class Runtime;
class TypeRegistry;
}  // namespace engine

namespace brindle::pooling {

inline constexpr const char* kPoolingAssembly = "brindle.Pooling.Runtime";

void RegisterTypes(engine::TypeRegistry& registry);
void RegisterStartupHooks(engine::Runtime& runtime);

}  // namespace brindle::pooling
