#pragma once
// Building tweens from a runner's data without playing them through the runner: the caller keeps
// the handle (and the runner's callbacks are not attached).
#include <memory>

#include "tweening/handle.h"

namespace brindle::tweening {

class TweenRunnerBase;

struct TweeningExtentions {
    // Ends the tween `handle` holds (completing it when `completePrevious`, else stopping it
    // without callbacks), then puts a new unpushed tween from the runner in `handle`.
    static void ConstructTween(TweenRunnerBase& runnerBase, std::unique_ptr<ITweenHandle>& handle,
                               bool completePrevious);
    // The same, then pushed to the frame engine.
    static void ConstructTweenAndPush(TweenRunnerBase& runnerBase,
                                      std::unique_ptr<ITweenHandle>& handle, bool completePrevious);
    // The same, pushed and completed at once: the targets jump to their end values.
    static void ConstructTweenAndComplete(TweenRunnerBase& runnerBase,
                                          std::unique_ptr<ITweenHandle>& handle,
                                          bool completePrevious);
};

}  // namespace brindle::tweening
