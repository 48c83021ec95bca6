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

    TweenCallbackList<PauseStateChangedCallback>& PauseChanged() { return pauseChanged_; }
    TweenCallbackList<NewLoopCallback>& NewLoopStarted() { return newLoopStarted_; }

    float Duration = 0;

    float Time() const { return time_; }
    void set_Time(float t) { time_ = t; }
    int Direction() const { return direction_; }
    void set_Direction(int d) { direction_ = d; }
    const tweening::Ease& ease() const { return ease_; }
    void set_ease(tweening::Ease e) { ease_ = std::move(e); }

    float RawProgress() const {
        if (Duration == 0) return 0;
        const float q = time_ / Duration;
        return q < 0 ? 0 : (q > 1 ? 1 : q);
    }
    float Progress() const {
        const float raw = RawProgress();
        const float k = direction_ >= 0 ? raw : 1.0f - raw;
        return ease_ ? ease_(k) : k;
    }
    bool IsCompleted() const override { return Duration != 0 && RawProgress() >= 1; }
    float MaxDuration() const {
        return _delay +
               Duration * static_cast<float>(_loopType != LoopType::None ? _maxLoopCount : 1);
    }

    void AddModule(ITweenModule* module);
    int ModuleCount() const { return static_cast<int>(modules_.size()); }
    ITweenModule* ModuleAt(int i) const { return modules_[static_cast<size_t>(i)]; }

    void Update(float scaledDelta, float unscaledDelta) override;
    void SetPause(bool isPaused) override;
    void Stop(bool invokeCallbacks) override;
    void ResetValues() override;
    void Complete() override;
    void Push(UpdateType updateType) override;
    void Dispose() override;

    // Configuration (set through the handle).
    LoopType _loopType = LoopType::None;
    int _maxLoopCount = INT_MAX;
    int _currentLoopCount = 1;
    bool _ignoreTimescale = false;
    float _delay = 0;
    float _currentDelay = 0;
    bool _delayEnded = false;
    bool _tweenStartTriggered = false;

  private:
    void ReleaseResources();

    std::vector<ITweenModule*> modules_;  // storage from the list pool
    TweenCallbackList<PauseStateChangedCallback> pauseChanged_;
    TweenCallbackList<NewLoopCallback> newLoopStarted_;
    int direction_ = 1;
    float time_ = 0;
    tweening::Ease ease_;
};

}  // namespace brindle::tweening
