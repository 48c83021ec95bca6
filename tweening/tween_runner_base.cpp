/*
 * Carries out the automatic behaviours and links a live tween's events to the runner's own
 * callback lists. Both kinds of runner pass their tween or sequence through SubscribeCommon before
 * pushing it.
 */
#include "tweening/tween_runner_base.h"

namespace brindle::tweening {

// The output is assigned even when the result is false, so callers must check the return value
// before treating the tween as alive.
bool TweenRunnerBase::TryGetAliveTween(TweenRunnerBase& runner, std::shared_ptr<ITween>& tween) {
    ITweenHandle& h = runner.GetHandle();
    tween = h.Value();
    return h.IsAlive();
}

void TweenRunnerBase::ExecuteAutoBehaviour(AutoBehaviour flags) {
    if (!_isInitialized) Init();
    // Stop and Reset act on the previous tween, so they must precede Play, which replaces the
    // handle. The default disable flags are 1 | 2 = 3: stop and reset run, and play (4) does not.
    if (HasFlag(flags, AutoBehaviour::Stop)) Stop();
    if (HasFlag(flags, AutoBehaviour::Reset)) ResetValues();
    if (HasFlag(flags, AutoBehaviour::Play)) Run_Internal();
}

void TweenRunnerBase::SubscribeCommon(ITween& tween,
                                      TweenCallbackList<PauseStateChangedCallback>& pauseChanged) {
    // The tween may outlive the runner: the listeners reach it through a handle that reads as
    // null once the runner is gone.
    const engine::Ref<TweenRunnerBase> self(this);
    tween.Started().Add([self](ITween* t) {
        if (TweenRunnerBase* r = self.get()) r->_startCallback.Invoke(t);
    });
    tween.Updated().Add([self](ITween* t) {
        if (TweenRunnerBase* r = self.get()) r->_updateCallback.Invoke(t);
    });
    // The new pause state is dropped here; listeners receive just the tween.
    pauseChanged.Add([self](ITween* t, bool) {
        if (TweenRunnerBase* r = self.get()) r->_pauseChangedCallback.Invoke(t);
    });
    tween.Completed().Add([self](ITween* t) {
        TweenRunnerBase* r = self.get();
        if (!r) return;
        if (r->_onCompleteInternal) r->_onCompleteInternal();
        r->_completeCallback.Invoke(t);
    });
}

}  // namespace brindle::tweening
