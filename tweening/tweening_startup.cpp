/*
 * Hands the runtime two callbacks instead of doing the work at once, so that the easing table is
 * filled in an earlier phase than the engines' set-up.
 */
#include "tweening/tweening_startup.h"

#include "engine/core/runtime.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"

namespace brindle::tweening {

void AddStartupHooks(engine::Runtime& runtime) {
    runtime.AddStartupHook(engine::StartupPhase::AfterCodeLoaded,
                           [] { Easing::FillAllEasingFunctions(); });
    runtime.AddStartupHook(engine::StartupPhase::BeforeFirstSceneLoad,
                           [] { TweenEngines::InitRuntimeEngines(); });
}

}  // namespace brindle::tweening
