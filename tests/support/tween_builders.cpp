/*
 * Prepares tweening in two steps: the easing functions first, then the runtime engines.
 */
#include "support/tween_builders.h"

#include "tweening/easing.h"
#include "tweening/tween_engines.h"

namespace test_support {

void StartTweenEngines() {
    brindle::tweening::Easing::FillAllEasingFunctions();
    brindle::tweening::TweenEngines::InitRuntimeEngines();
}

}  // namespace test_support
