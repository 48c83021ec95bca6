#pragma once
// The tween system's start-up hooks: the easing table once all code is loaded, the engines before
// the first scene loads.
namespace engine {
class Runtime;
}

namespace brindle::tweening {

void AddStartupHooks(engine::Runtime& runtime);

}  // namespace brindle::tweening
