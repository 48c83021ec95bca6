/*
 * Three operations are layered on one another: end the old tween and build a new one, then push
 * it, then complete it. All work on a handle slot owned by the caller, so the same slot can be
 * passed again and again.
 */
#include "tweening/tweening_extentions.h"

#include "tweening/tween_runner_base.h"

namespace brindle::tweening {

void TweeningExtentions::ConstructTween(TweenRunnerBase& runnerBase,
                                        std::unique_ptr<ITweenHandle>& handle,
                                        bool completePrevious) {
    if (handle) {
        if (completePrevious)
            handle->CompleteIfAlive();
        else
            handle->StopIfAlive(false);
    }
    // A runner on an object that was never active has not built its caches yet.
    runnerBase.ValidateInitialization();
    // The assignment destroys the previous handle, so the old tween has to be ended through it
    // before this point.
    handle = runnerBase.ConstructTween();
}

void TweeningExtentions::ConstructTweenAndPush(TweenRunnerBase& runnerBase,
                                               std::unique_ptr<ITweenHandle>& handle,
                                               bool completePrevious) {
    ConstructTween(runnerBase, handle, completePrevious);
    // Relies on the runner having returned a non-null handle.
    handle->Push(UpdateType::Frame);
}

void TweeningExtentions::ConstructTweenAndComplete(TweenRunnerBase& runnerBase,
                                                   std::unique_ptr<ITweenHandle>& handle,
                                                   bool completePrevious) {
    ConstructTweenAndPush(runnerBase, handle, completePrevious);
    handle->CompleteIfAlive();
}

}  // namespace brindle::tweening
