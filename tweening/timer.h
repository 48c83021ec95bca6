#pragma once
// A countdown: a tween without modules that reports its ticks and its end.
#include <functional>
#include <memory>

#include "tweening/tween_handle.h"

namespace brindle::tweening {

class Timer {
  public:
    using TimerEndCallback = std::function<void(Timer* timer)>;
    using TimerTickCallback = std::function<void(Timer* timer, float elapsedTime)>;

    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    Timer& Init(float duration, UpdateType updateType, TimerEndCallback onTimerEnded,
                TimerTickCallback onTimerTick, bool ignoreTimescale);
    bool Start();
    bool Stop();
    bool Restart();

    static std::unique_ptr<Timer> Create(float duration, TimerEndCallback onTimerEnded,
                                         TimerTickCallback onTimerTick,
                                         UpdateType updateType = UpdateType::Frame,
                                         bool ignoreTimescale = false);
    // Fire and forget: a pooled timer that goes back to its pool when it ends.
    static void Start(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick,
                      UpdateType updateType = UpdateType::Frame, bool ignoreTimescale = false);
    static int PooledIdleCount();

    float ElapsedTime() const { return elapsedTime_; }
    bool IsRunning() const;
    float Duration() const { return _duration; }
    // Throws std::runtime_error while the timer runs.
    void set_Duration(float duration);
    const TweenHandle& handle() const { return _tweenHandle; }

  private:
    void TimerTick(Tween* tween);
    void TimerEnd(Tween* tween);

    TimerEndCallback _onEnd;
    TimerTickCallback _onTick;
    float _duration = 0;
    TweenHandle _tweenHandle;
    bool _ignoreTimescale = false;
    UpdateType _updateType = UpdateType::Frame;
    float elapsedTime_ = 0;
    bool ending_ = false;  // inside the end callback of a pooled timer
};

}  // namespace brindle::tweening
