#pragma once
// A timed value change: duration, optional delay, easing, loops, and the modules that apply its
// eased progress to targets. Built and configured through its handle, then pushed to an engine.
#include <climits>
#include <vector>

#include "tweening/base_tween_data.h"
#include "tweening/itween.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

class TweenHandle;
class TweenLane;

// A tween's length in seconds, read and written like a float; a write takes the tween back from
// its engine's lane first, so that the engine never runs it on a length it no longer has.
class TweenDuration {
  public:
    TweenDuration(float seconds) : value_(seconds) {}
    TweenDuration(const TweenDuration&) = delete;
    operator float() const { return value_; }
    TweenDuration& operator=(float seconds);
    TweenDuration& operator=(const TweenDuration& o) { return *this = o.value_; }

  private:
    float value_;
};

class Tween final : public ITween {
  public:
    Tween(float duration, float delay, int maxLoopsCount, LoopType loopType, Ease ease,
          bool ignoreTimescale);
    ~Tween() override;

    static TweenHandle Create(const BaseTweenData& data);
    static TweenHandle Create(float duration);
    static TweenHandle Create(float duration, float delay);

    TweenCallbackList<StartCallback>& Started() override { return started_; }
    TweenCallbackList<CompleteCallback>& Completed() override { return completed_; }
    // A tween with update listeners updates itself: handing the list out takes it back.
    TweenCallbackList<UpdateCallback>& Updated() override {
        LeaveLane();
        return updated_;
    }
    TweenCallbackList<PauseStateChangedCallback>& PauseChanged() { return pauseChanged_; }
    TweenCallbackList<NewLoopCallback>& NewLoopStarted() { return newLoopStarted_; }

    // Configuration (set through the handle); the flags first, where they pack into the tail of
    // the base.
    bool _ignoreTimescale = false;
    bool _delayEnded = false;
    bool _tweenStartTriggered = false;

    TweenDuration Duration = 0.0f;

    float Time() const { return lane_ ? LaneTime() : time_; }
    void set_Time(float t) {
        LeaveLane();
        time_ = t;
    }
    int Direction() const { return direction_; }
    void set_Direction(int d) {
        LeaveLane();
        direction_ = d;
    }
    // For the handle: the time-scale choice is part of what a laned tween's engine keeps.
    void set_IgnoreTimescale(bool ignore) {
        LeaveLane();
        _ignoreTimescale = ignore;
    }
    const tweening::Ease& ease() const { return ease_; }
    void set_ease(tweening::Ease e) {
        LeaveLane();
        ease_ = std::move(e);
        easeFunction_ = ease_.function();
    }

    float RawProgress() const { return RawProgressAt(Time()); }
    float Progress() const { return ProgressAt(Time()); }
    bool IsCompleted() const override { return Duration != 0 && RawProgress() >= 1; }
    // The same for an engine that knows the tween is not in its lane.
    bool IsCompletedOutOfLane() const { return Duration != 0 && RawProgressAt(time_) >= 1; }
    float MaxDuration() const {
        return _delay +
               Duration * static_cast<float>(_loopType != LoopType::None ? _maxLoopCount : 1);
    }

    void AddModule(ITweenModule* module);
    int ModuleCount() const { return moduleCount_; }
    ITweenModule* ModuleAt(int i) const {
        return i < kInlineModules ? inlineModules_[i]
                                  : moreModules_[static_cast<size_t>(i - kInlineModules)];
    }

    // The whole update; the common step (running, inside a pass) is inline so that an engine
    // advancing many tweens pays no call for it.
    void Update(float scaledDelta, float unscaledDelta) override {
        LeaveLane();
        UpdateOutOfLane(scaledDelta, unscaledDelta);
    }
    // The update of a tween the caller knows is not in a lane.
    void UpdateOutOfLane(float scaledDelta, float unscaledDelta) {
        if (stopped_ || disposed_ || !_delayEnded || _tweenStartTriggered) {
            UpdateFull(scaledDelta, unscaledDelta);
            return;
        }
        const float step = _ignoreTimescale ? unscaledDelta : scaledDelta;
        time_ += step;
        if (Duration != 0 && RawProgressAt(time_) >= 1) {
            FinishPass();
            return;
        }
        UpdateModules(ProgressAt(time_));
        updated_.Invoke(this);
    }
    void SetPause(bool isPaused) override;
    void Stop(bool invokeCallbacks) override;
    void ResetValues() override;
    void Complete() override;
    void Push(UpdateType updateType) override;
    void Dispose() override;
    std::string Describe() const override;
    void LeaveLane() override {
        if (lane_) LeaveLaneSlow();
    }
    // Whether its engine holds its time and updates it (tests and diagnostics).
    bool InLane() const { return lane_ != nullptr; }
    // For engines: the rest of an update done in a lane when a module's setter took the tween
    // back during it (its update listeners).
    void FinishLanedUpdate() { updated_.Invoke(this); }

  private:
    friend class TweenLane;
    friend class TweenDuration;
    static constexpr int kInlineModules = 2;

    // Progress at `time` (the tween's own time, or its lane's).
    float RawProgressAt(float time) const {
        if (Duration == 0) return 0;
        const float q = time / Duration;
        return q < 0 ? 0 : (q > 1 ? 1 : q);
    }
    float ProgressAt(float time) const {
        const float raw = RawProgressAt(time);
        const float k = direction_ >= 0 ? raw : 1.0f - raw;
        if (easeFunction_) return easeFunction_(k);
        return ease_ ? ease_(k) : k;
    }
    void UpdateFull(float scaledDelta, float unscaledDelta);
    // Steps 6 to 9 of an update whose time has reached the end of the pass.
    void FinishPass();
    void UpdateModules(float progress) {
        // The count is read again each time: a module may dispose the tween.
        for (int i = 0; i < moduleCount_; ++i) ModuleAt(i)->OnUpdate(progress);
    }
    void ReleaseResources();
    float LaneTime() const;
    void LeaveLaneSlow();

    // What every update reads, together.
    float time_ = 0;
    int direction_ = 1;
    int moduleCount_ = 0;
    tweening::Ease::Function easeFunction_ = nullptr;  // the preset of `ease_`, if it is one
    ITweenModule* inlineModules_[kInlineModules] = {};
    TweenCallbackList<UpdateCallback> updated_;

  public:
    // The rest of the configuration (after the fields above, which share a cache line).
    LoopType _loopType = LoopType::None;
    int _maxLoopCount = INT_MAX;
    int _currentLoopCount = 1;
    float _delay = 0;
    float _currentDelay = 0;

  private:
    // The engine lane holding this tween's time while it is laned, and its slot there; next to
    // what the end of a pass reads.
    int laneSlot_ = -1;
    TweenLane* lane_ = nullptr;

  private:
    std::vector<ITweenModule*> moreModules_;  // the modules past the inline ones; pooled storage
    tweening::Ease ease_;
    TweenCallbackList<StartCallback> started_;
    TweenCallbackList<CompleteCallback> completed_;
    TweenCallbackList<PauseStateChangedCallback> pauseChanged_;
    TweenCallbackList<NewLoopCallback> newLoopStarted_;
};

}  // namespace brindle::tweening
