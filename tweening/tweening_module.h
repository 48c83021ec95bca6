#pragma once
// The tween system's part of start-up: its registered types and its start-up hooks (the easing
// table and the blackboard's field list once all code is loaded, the engines before the first
// scene loads).
namespace engine {
class Runtime;
class TypeRegistry;
}  // namespace engine

namespace brindle::tweening {

inline constexpr const char* kTweeningAssembly = "brindle.Tweening.Runtime";

void RegisterTypes(engine::TypeRegistry& registry);
void RegisterStartupHooks(engine::Runtime& runtime);

}  // namespace brindle::tweening
