/*
 * Runs countdowns on tweens that have no modules, passing the tween's update and completion events
 * on to the timer's callbacks. Create hands the timer to the caller, who owns it. The static Start
 * instead draws on two process-wide lists, moving a timer from idle to running and back once it
 * ends. Those lists have no lock, so pooled timers belong on one thread.
 */
#include "tweening/timer.h"

#include <stdexcept>
#include <vector>

namespace brindle::tweening {

namespace {
struct TimerPools {
    std::vector<std::unique_ptr<Timer>> idle;
    std::vector<std::unique_ptr<Timer>> running;
};
TimerPools& Pools() {
    // Never deleted, so the pooled timers' destructors do not run during program exit.
    static auto* pools = new TimerPools();
    return *pools;
}
}  // namespace

Timer::~Timer() {
    // The tween's listeners point at this timer: a running tween must not outlive it.
    if (auto t = _tweenHandle.GetValue()) t->set_Stopped(true);
}

// Drops the old handle without stopping its tween, so it must not be called on a running timer.
// elapsedTime_ keeps its last value until the next tick.
Timer& Timer::Init(float duration, UpdateType updateType, TimerEndCallback onTimerEnded,
                   TimerTickCallback onTimerTick, bool ignoreTimescale) {
    _duration = duration;
    _updateType = updateType;
    _onEnd = std::move(onTimerEnded);
    _onTick = std::move(onTimerTick);
    _ignoreTimescale = ignoreTimescale;
    _tweenHandle = TweenHandle::Empty();
    return *this;
}

bool Timer::IsRunning() const {
    std::shared_ptr<Tween> t;
    // A paused tween still counts as running, because pausing does not set the stopped flag.
    return _tweenHandle.TryGetValue(t) && !t->Stopped();
}

void Timer::set_Duration(float duration) {
    if (IsRunning()) throw std::runtime_error("Can't set timer duration while it running");
    _duration = duration;
}

bool Timer::Start() {
    if (IsRunning()) return false;
    // With a duration of 0 the timer ticks until it is stopped, since a tween finishes a pass only
    // when its duration is not 0.
    TweenHandle h = Tween::Create(_duration);
    h.SetIgnoreTimescale(_ignoreTimescale)
        .AddOnUpdate([this](Tween* t) { TimerTick(t); })
        .AddOnComplete([this](Tween* t) { TimerEnd(t); });
    // Stored before the push, because the engine may update the tween during it, and a callback
    // run then must already find this handle.
    _tweenHandle = h;
    h.Push(_updateType);
    return true;
}

bool Timer::Stop() {
    if (!IsRunning()) return false;
    _tweenHandle.GetValue()->set_Stopped(true);
    return true;
}

bool Timer::Restart() {
    const bool stopped = Stop();
    const bool started = Start();
    // True only if a run was cut short and a new one began; an idle timer is started too, but the
    // result is false.
    return stopped && started;
}

void Timer::TimerTick(Tween* tween) {
    // The last tick comes just before the end callback and can exceed the duration: at 0.98 of 1
    // second, a step of 0.05 reports 1.03.
    elapsedTime_ = tween->Time();
    if (_onTick) _onTick(this, elapsedTime_);
}

void Timer::TimerEnd(Tween*) {
    if (_onEnd) _onEnd(this);
}

std::unique_ptr<Timer> Timer::Create(float duration, TimerEndCallback onTimerEnded,
                                     TimerTickCallback onTimerTick, UpdateType updateType,
                                     bool ignoreTimescale) {
    if (!onTimerEnded) onTimerEnded = [](Timer*) {};
    if (!onTimerTick) onTimerTick = [](Timer*, float) {};
    auto t = std::make_unique<Timer>();
    t->Init(duration, updateType, std::move(onTimerEnded), std::move(onTimerTick), ignoreTimescale);
    return t;
}

void Timer::Start(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick,
                  UpdateType updateType, bool ignoreTimescale) {
    TimerPools& pools = Pools();
    // A pooled timer whose tween went away without ending (stopped with the engines) would never
    // come back by itself; take it back here so the running list stays bounded.
    for (size_t i = pools.running.size(); i-- > 0;) {
        Timer* t = pools.running[i].get();
        // Inside its end callback a timer's tween is already stopped, so IsRunning alone would
        // release it. A Start made from that callback could then reuse the timer and overwrite the
        // function still being executed.
        if (!t->IsRunning() && !t->ending_) {
            pools.idle.push_back(std::move(pools.running[i]));
            pools.running.erase(pools.running.begin() + static_cast<long>(i));
        }
    }
    std::unique_ptr<Timer> timer;
    if (pools.idle.empty()) {
        timer = std::make_unique<Timer>();
    } else {
        timer = std::move(pools.idle.back());
        pools.idle.pop_back();
    }
    // The wrapper below calls this without a check, and an empty std::function would throw.
    if (!onTimerEnded) onTimerEnded = [](Timer*) {};
    if (!onTimerTick) onTimerTick = [](Timer*, float) {};
    auto end = [onTimerEnded = std::move(onTimerEnded)](Timer* t) {
        t->ending_ = true;
        onTimerEnded(t);
        t->ending_ = false;
        TimerPools& p = Pools();
        // Searched for only now, since the callback may have started other timers and shifted the
        // positions.
        for (size_t i = 0; i < p.running.size(); ++i)
            if (p.running[i].get() == t) {
                // The idle timer keeps its callbacks, and whatever they captured, until Init
                // replaces them on reuse.
                p.idle.push_back(std::move(p.running[i]));
                p.running.erase(p.running.begin() + static_cast<long>(i));
                break;
            }
    };
    Timer* raw = timer.get();
    // Listed before it starts, because an update during the push may already end it and the end
    // wrapper looks for it here. Moving the owner does not move the timer, so raw stays valid.
    pools.running.push_back(std::move(timer));
    raw->Init(duration, updateType, std::move(end), std::move(onTimerTick), ignoreTimescale);
    raw->Start();
}

int Timer::PooledIdleCount() {
    return static_cast<int>(Pools().idle.size());
}

}  // namespace brindle::tweening
