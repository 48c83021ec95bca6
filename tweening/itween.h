#pragma once
// The contract of everything an engine can run. The state flags live in this base so that an
// engine tests them without a virtual call per tween and frame.
#include <memory>

#include "tweening/tween_delegates.h"

namespace brindle::tweening {

class ITween : public std::enable_shared_from_this<ITween> {
  public:
    virtual ~ITween() = default;
    ITween() = default;
    ITween(const ITween&) = delete;
    ITween& operator=(const ITween&) = delete;

    TweenCallbackList<StartCallback>& Started() { return started_; }
    TweenCallbackList<CompleteCallback>& Completed() { return completed_; }
    TweenCallbackList<UpdateCallback>& Updated() { return updated_; }

    bool Pushed() const { return pushed_; }
    bool Stopped() const { return stopped_; }
    bool Paused() const { return paused_; }
    // Set once Dispose has released the tween's pooled resources: a disposed tween counts as
    // gone for every handle operation.
    bool IsDisposed() const { return disposed_; }
    virtual bool IsCompleted() const = 0;

    virtual void Update(float scaledDelta, float unscaledDelta) = 0;
    virtual void SetPause(bool isPaused) = 0;
    virtual void Stop(bool invokeCallbacks) = 0;
    virtual void ResetValues() = 0;
    virtual void Complete() = 0;
    virtual void Push(UpdateType updateType) = 0;
    virtual void Dispose() = 0;

    // Direct flag writes, for the owner of a tween (its sequence, its timer).
    void set_Pushed(bool v) { pushed_ = v; }
    void set_Stopped(bool v) { stopped_ = v; }

  protected:
    TweenCallbackList<StartCallback> started_;
    TweenCallbackList<CompleteCallback> completed_;
    TweenCallbackList<UpdateCallback> updated_;
    bool pushed_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    bool disposed_ = false;
};

}  // namespace brindle::tweening
