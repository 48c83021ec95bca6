#pragma once
// The contract of everything an engine can run. The state flags live in this base so that an
// engine tests them without a virtual call per tween and frame. The callback lists live in the
// implementations, behind the accessors, so that each can keep the state it touches on every
// update together at the front of the object (one or two cache lines per tween and frame).
#include <cstdint>
#include <memory>
#include <string>

#include "tweening/tween_delegates.h"

namespace brindle::tweening {

class ITween : public std::enable_shared_from_this<ITween> {
  public:
    virtual ~ITween() = default;
    ITween() = default;
    ITween(const ITween&) = delete;
    ITween& operator=(const ITween&) = delete;

    virtual TweenCallbackList<StartCallback>& Started() = 0;
    virtual TweenCallbackList<CompleteCallback>& Completed() = 0;
    virtual TweenCallbackList<UpdateCallback>& Updated() = 0;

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
    // What the tween is, for messages about it ("tween of 1.5 s with 2 modules").
    virtual std::string Describe() const = 0;

    // Direct flag writes, for the owner of a tween (its sequence, its timer).
    void set_Pushed(bool v) {
        LeaveLane();
        pushed_ = v;
    }
    void set_Stopped(bool v) {
        LeaveLane();
        stopped_ = v;
    }
    // An engine may keep a tween's time and update it itself (see tween_lane.h); every change to
    // the tween from outside takes it back first.
    virtual void LeaveLane() {}

    // A `Tween` (the final class): engines call its update without a virtual call.
    bool IsPlainTween() const { return plainTween_; }
    // Memory the next update of this tween reads first after the tween itself (its first
    // module), or null; engines prefetch it a few tweens ahead. The lowest bit of the address
    // is set when the update reads two cache lines of it, not one.
    uintptr_t PrefetchHint() const { return reinterpret_cast<uintptr_t>(prefetchHint_); }
    // The start of the fields an update reads on every call (they follow in this base and the
    // implementation's first fields).
    const void* HotFields() const { return &prefetchHint_; }

  protected:
    // The pointer first and the flags last: an implementation's own small fields then pack into
    // the tail of this base.
    const void* prefetchHint_ = nullptr;
    bool pushed_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    bool disposed_ = false;
    bool plainTween_ = false;
};

}  // namespace brindle::tweening
