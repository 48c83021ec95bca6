#include "tweening/tween.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "tweening/block_pool.h"
#include "tweening/easing.h"
#include "tweening/list_pool.h"
#include "tweening/tween_engines.h"
#include "tweening/tween_handle.h"
#include "tweening/tween_lane.h"
#include "tweening/tweening_util.h"

namespace brindle::tweening {

namespace {
using ModuleList = ListPool<ITweenModule*>;

// A tween's block starts with the shared-ownership counts (16 bytes), the vtable pointer and the
// weak self-reference (24): placed 24 bytes into a cache line, the fields every update reads (from
// the prefetch hint to the update-listener count) fill the next line on their own.
constexpr size_t kTweenLineOffset = 24;
using TweenAllocator = PooledAllocator<Tween, kTweenLineOffset>;

// Where `Duration` sits in a tween (the class is final, so the same in every one): a write to it
// finds its tween from there.
ptrdiff_t durationOffset = 0;
}  // namespace

TweenDuration& TweenDuration::operator=(float seconds) {
    auto* owner = reinterpret_cast<Tween*>(reinterpret_cast<char*>(this) - durationOffset);
    owner->LeaveLane();
    value_ = seconds;
    return *this;
}

float Tween::LaneTime() const {
    return lane_->TimeOf(laneSlot_);
}

void Tween::LeaveLaneSlow() {
    lane_->Leave(laneSlot_);
}

Tween::Tween(float duration, float delay, int maxLoopsCount, LoopType loopType, Ease ease,
             bool ignoreTimescale)
    : Duration(duration), easeFunction_(ease.function()), ease_(std::move(ease)) {
    plainTween_ = true;
    durationOffset = reinterpret_cast<char*>(&Duration) - reinterpret_cast<char*>(this);
    moreModules_ = ModuleList::Get();
    _loopType = loopType;
    _ignoreTimescale = ignoreTimescale;
    _delay = delay;
    _maxLoopCount = (maxLoopsCount >= 0 && maxLoopsCount < INT_MAX) ? maxLoopsCount : INT_MAX;
    if (delay <= 0) {
        _delayEnded = true;
        _tweenStartTriggered = true;
    }
}

Tween::~Tween() {
    if (!disposed_) ReleaseResources();
}

TweenHandle Tween::Create(const BaseTweenData& data) {
    return TweenHandle(std::allocate_shared<Tween>(TweenAllocator(), data.duration, data.delay,
                                                   data.maxLoopsCount, data.loopType,
                                                   data.ease.func(), data.ignoreTimescale));
}

TweenHandle Tween::Create(float duration) {
    return Create(duration, 0);
}

TweenHandle Tween::Create(float duration, float delay) {
    return TweenHandle(std::allocate_shared<Tween>(TweenAllocator(), duration, delay, INT_MAX,
                                                   LoopType::None, Ease(&Easing::Linear), false));
}

void Tween::AddModule(ITweenModule* module) {
    if (pushed_) {
        TweeningUtil::Log("Cannot AddModule module if Tween already pushed.",
                          engine::LogType::Error);
        module->Dispose();  // the caller handed it over: back to its pool, not lost
        return;
    }
    if (disposed_) {
        module->Dispose();
        return;
    }
    try {
        module->Activate(this);
    } catch (...) {
        module->Dispose();  // back to its pool: it never joined the tween
        throw;
    }
    if (moduleCount_ < kInlineModules)
        inlineModules_[moduleCount_] = module;
    else
        moreModules_.push_back(module);
    if (moduleCount_ == 0) {
        // Modules are at least pointer-aligned, which leaves the low bit for the line count.
        const uintptr_t twoLines = module->HotCacheLines() > 1 ? 1 : 0;
        prefetchHint_ =
            reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(module) | twoLines);
    }
    ++moduleCount_;
}

void Tween::UpdateFull(float scaledDelta, float unscaledDelta) {
    if (stopped_ || disposed_) return;
    const float step = _ignoreTimescale ? unscaledDelta : scaledDelta;

    if (!_delayEnded) {
        // The whole step also goes into Time below; the part spent on the delay is not taken off.
        _currentDelay += step;
        if (_currentDelay < _delay) return;
        _delayEnded = true;
        _tweenStartTriggered = true;
    }
    if (_tweenStartTriggered) {
        // Cleared first, so that a start listener that completes the tween does not start it twice.
        _tweenStartTriggered = false;
        started_.Invoke(this);
    }

    time_ += step;
    if (Duration != 0 && RawProgressAt(time_) >= 1) {
        FinishPass();
        return;
    }
    UpdateModules(ProgressAt(time_));
    updated_.Invoke(this);
}

void Tween::FinishPass() {
    const bool finalPass = _loopType == LoopType::None || _currentLoopCount >= _maxLoopCount;
    float end = ProgressAt(time_);
    end = end < 0 ? 0 : (end > 1 ? 1 : end);
    const bool reactivate = !finalPass && _loopType != LoopType::PingPong;
    for (int i = 0; i < moduleCount_; ++i) {
        ITweenModule* m = ModuleAt(i);
        m->OnUpdate(end);
        m->OnLoopCompleted();
        if (reactivate && m->RelativeValues()) m->Activate(this);
    }
    if (!finalPass) {
        if (_loopType == LoopType::PingPong) direction_ = -direction_;
        time_ = 0;  // the overshoot is dropped
        ++_currentLoopCount;
        newLoopStarted_.Invoke(this);
    }

    UpdateModules(ProgressAt(time_));
    updated_.Invoke(this);

    if (finalPass && !stopped_) {
        stopped_ = true;
        completed_.Invoke(this);
    }
}

void Tween::Complete() {
    LeaveLane();
    _currentDelay = _delay;
    time_ = Duration;
    Update(FLT_MAX, FLT_MAX);
}

void Tween::Stop(bool invokeCallbacks) {
    if (stopped_) return;
    LeaveLane();
    stopped_ = true;
    if (invokeCallbacks) completed_.Invoke(this);
}

void Tween::ResetValues() {
    UpdateModules(0);
}

void Tween::SetPause(bool isPaused) {
    if (paused_ == isPaused) return;
    LeaveLane();
    paused_ = isPaused;
    pauseChanged_.Invoke(this, isPaused);
}

void Tween::Push(UpdateType updateType) {
    if (pushed_) {
        TweeningUtil::Log("Tween already pushed.", engine::LogType::Error);
        return;
    }
    TweenEngines::GetEngine(updateType).Push(shared_from_this());
    // Set after the engine's push-time update: callbacks run by it still see the tween unpushed.
    pushed_ = true;
}

std::string Tween::Describe() const {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%g", static_cast<double>(Duration));
    return std::string("tween of ") + duration + " s with " + std::to_string(moduleCount_) +
           (moduleCount_ == 1 ? " module" : " modules");
}

void Tween::Dispose() {
    if (disposed_) {
        engine::Log::Error("Tween.Dispose() called multiple times");
        return;
    }
    ReleaseResources();
}

void Tween::ReleaseResources() {
    LeaveLane();
    disposed_ = true;
    // Taken out first: whatever a module's disposal triggers sees a tween without modules.
    ITweenModule* first[kInlineModules];
    const int count = moduleCount_;
    for (int i = 0; i < kInlineModules; ++i) first[i] = inlineModules_[i];
    std::vector<ITweenModule*> more = std::move(moreModules_);
    moreModules_.clear();
    moduleCount_ = 0;
    prefetchHint_ = nullptr;
    for (int i = 0; i < count; ++i)
        (i < kInlineModules ? first[i] : more[static_cast<size_t>(i - kInlineModules)])->Dispose();
    ModuleList::Release(std::move(more));
}

}  // namespace brindle::tweening
