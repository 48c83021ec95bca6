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
    TweenCallbackList<UpdateCallback>& Updated() override { return updated_; }
    TweenCallbackList<PauseStateChangedCallback>& PauseChanged() { return pauseChanged_; }
    TweenCallbackList<NewLoopCallback>& NewLoopStarted() { return newLoopStarted_; }

    // Configuration (set through the handle); the flags first, where they pack into the tail of
    // the base.
    bool _ignoreTimescale = false;
    bool _delayEnded = false;
    bool _tweenStartTriggered = false;

    float Duration = 0;

    float Time() const { return time_; }
    void set_Time(float t) { time_ = t; }
    int Direction() const { return direction_; }
    void set_Direction(int d) { direction_ = d; }
    const tweening::Ease& ease() const { return ease_; }
    void set_ease(tweening::Ease e) {
        ease_ = std::move(e);
        easeFunction_ = ease_.function();
    }

    float RawProgress() const {
        if (Duration == 0) return 0;
        const float q = time_ / Duration;
        return q < 0 ? 0 : (q > 1 ? 1 : q);
    }
    float Progress() const {
        const float raw = RawProgress();
        const float k = direction_ >= 0 ? raw : 1.0f - raw;
        if (easeFunction_) return easeFunction_(k);
        return ease_ ? ease_(k) : k;
    }
    bool IsCompleted() const override { return Duration != 0 && RawProgress() >= 1; }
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
        if (stopped_ || disposed_ || !_delayEnded || _tweenStartTriggered) {
            UpdateFull(scaledDelta, unscaledDelta);
            return;
        }
        const float step = _ignoreTimescale ? unscaledDelta : scaledDelta;
        time_ += step;
        if (Duration != 0 && RawProgress() >= 1) {
            FinishPass();
            return;
        }
        UpdateModules(Progress());
        updated_.Invoke(this);
    }
    void SetPause(bool isPaused) override;
    void Stop(bool invokeCallbacks) override;
    void ResetValues() override;
    void Complete() override;
    void Push(UpdateType updateType) override;
    void Dispose() override;
    std::string Describe() const override;

  private:
    static constexpr int kInlineModules = 2;

    void UpdateFull(float scaledDelta, float unscaledDelta);
    // Steps 6 to 9 of an update whose time has reached the end of the pass.
    void FinishPass();
    void UpdateModules(float progress) {
        // The count is read again each time: a module may dispose the tween.
        for (int i = 0; i < moduleCount_; ++i) ModuleAt(i)->OnUpdate(progress);
    }
    void ReleaseResources();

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
    std::vector<ITweenModule*> moreModules_;  // the modules past the inline ones; pooled storage
    tweening::Ease ease_;
    TweenCallbackList<StartCallback> started_;
    TweenCallbackList<CompleteCallback> completed_;
    TweenCallbackList<PauseStateChangedCallback> pauseChanged_;
    TweenCallbackList<NewLoopCallback> newLoopStarted_;
};

}  // namespace brindle::tweening
