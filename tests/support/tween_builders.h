#pragma once
// The tween system as start-up leaves it, for fixtures that do not boot: the easing table filled
// and the runtime's tween engines made.
namespace test_support {

void StartTweenEngines();

}  // namespace test_support
