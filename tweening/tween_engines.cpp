#include "tweening/tween_engines.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "tweening/tween.h"
#include "tweening/tweening_project_settings.h"
#include "tweening/tweening_util.h"

namespace brindle::tweening {

namespace {

struct Registry {
    std::array<ITweenEngine*, 4> byType{};
    std::vector<ITweenEngine*> order;
    engine::Ref<engine::SceneObject> object;
};

Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}

size_t Slot(UpdateType t) {
    return static_cast<size_t>(t);
}

// The unscaled length of a physics step: steps happen less often in real time when the game runs
// slower, so each one covers fixedDeltaTime / timeScale of real time.
float UnscaledFixedStep() {
    const float scale = engine::Time::timeScale();
    const float fixed = engine::Time::fixedDeltaTime();
    return scale > 0 ? fixed / scale : fixed;
}

// The tween's hot fields (one cache line where its storage was placed for that, else two).
inline void PrefetchTween(const ITween* t) {
    const char* p = static_cast<const char*>(t->HotFields());
    __builtin_prefetch(p);
    __builtin_prefetch(p + 56);
}
// Its first module (read by the update right after the tween); the tween itself is in cache.
inline void PrefetchHinted(const ITween* t) {
    if (const uintptr_t hint = t->PrefetchHint()) {
        const char* p = reinterpret_cast<const char*>(hint & ~uintptr_t{1});
        __builtin_prefetch(p);
        if (hint & 1) __builtin_prefetch(p + 64);
    }
}

// Updates a tween and tells whether it is now completed.
[[gnu::always_inline]] inline bool Advance(ITween* t, float scaledDelta, float unscaledDelta) {
    if (t->IsPlainTween()) {
        // The final class: its update and completion test are called directly.
        Tween* tween = static_cast<Tween*>(t);
        // Its entry is not laned (the walk took it out of its lane before).
        tween->UpdateOutOfLane(scaledDelta, unscaledDelta);
        return tween->IsCompletedOutOfLane();
    }
    t->Update(scaledDelta, unscaledDelta);
    return t->IsCompleted();
}

// A tween whose update threw (typically a module whose target was destroyed) would throw on
// every frame and, left in place, keep the engine from reaching the tweens after it: it is stopped
// without callbacks and reported once; the caller then drops it.
void ReportFailedTween(ITween* t, UpdateType engineType, const std::exception& e) {
    TweeningUtil::Log(std::string("The ") + t->Describe() + " on the \"" +
                          UpdateTypeName(engineType) +
                          "\" engine failed and was removed: " + e.what(),
                      engine::LogType::Error);
    try {
        t->Stop(false);
    } catch (const std::exception&) {
        t->set_Stopped(true);
    }
}

// Disposal of a failed tween gives its modules back to their pools; it must not take the engine
// down with it either.
void DisposeFailedTween(ITween* t) {
    try {
        t->Dispose();
    } catch (const std::exception& e) {
        TweeningUtil::Log(
            std::string("Disposing the failed ") + t->Describe() + " failed: " + e.what(),
            engine::LogType::Error);
    }
}

}  // namespace

ITweenEngine& TweenEngines::GetEngine(UpdateType updateType) {
    const size_t i = Slot(updateType);
    ITweenEngine* e = i < 4 ? registry().byType[i] : nullptr;
    if (!e)
        throw std::out_of_range(std::string("No tween engine for update type ") +
                                UpdateTypeName(updateType));
    return *e;
}

const std::vector<ITweenEngine*>& TweenEngines::EnumerateEngines() {
    return registry().order;
}

void TweenEngines::StopAllTweens(bool invokeCallbacks) {
    // A callback may push tweens; walk a copy of the engine list.
    const std::vector<ITweenEngine*> engines = registry().order;
    for (ITweenEngine* e : engines) e->StopAll(invokeCallbacks);
}

void TweenEngines::Register(ITweenEngine* e) {
    Registry& r = registry();
    const size_t i = Slot(e->updateType());
    if (ITweenEngine* old = r.byType[i])
        r.order.erase(std::remove(r.order.begin(), r.order.end(), old), r.order.end());
    r.byType[i] = e;
    r.order.push_back(e);
}

void TweenEngines::Unregister(ITweenEngine* e) {
    Registry& r = registry();
    const size_t i = Slot(e->updateType());
    if (r.byType[i] != e) return;
    r.byType[i] = nullptr;
    r.order.erase(std::remove(r.order.begin(), r.order.end(), e), r.order.end());
}

engine::SceneObject* TweenEngines::engineObject() {
    return registry().object.get();
}

void TweenEngines::InitRuntimeEngines() {
    Registry& r = registry();
    r.byType = {};
    r.order.clear();
    engine::SceneObject* go = engine::SceneObject::Create("tween_engine");
    go->KeepAliveAcrossSceneLoads();
    r.object = go;
    const TweeningProjectSettings& s = TweeningProjectSettings::InstanceOrDefaults();
    CreateEngine<FrameEngine>(go, s.UpdateCapacity());
    CreateEngine<FixedStepEngine>(go, s.FixedCapacity());
    CreateEngine<LateFrameEngine>(go, s.LateCapacity());
    CreateEngine<SegmentedEngine>(go, s.SegmentedCapacity());
}

// ---------------------------------------------------------------------------------------------

void TweenEngines::EngineBase::Init(int capacity) {
    if (capacity < 0) capacity = 0;
    lane_.Reset(capacity);
    _capacity = capacity;
    _tweens.assign(static_cast<size_t>(capacity), nullptr);
    lane_.SetOwners(_tweens.data(), sizeof(_tweens[0]));
    _freeIndexes.clear();
    _freeIndexes.reserve(static_cast<size_t>(capacity));
    for (int i = capacity - 1; i >= 0; --i) _freeIndexes.push_back(i);
    running_ = 0;
}

void TweenEngines::EngineBase::Push(std::shared_ptr<ITween> tween) {
    if (_freeIndexes.empty()) {
        TweeningUtil::Log(std::string("Tweening engine \"") + UpdateTypeName(updateType()) +
                              "\" exceeded its capacity!",
                          engine::LogType::Error);
        return;
    }
    const int index = _freeIndexes.back();
    _freeIndexes.pop_back();
    ITween* t = tween.get();
    lane_.Append(t, index);
    ++running_;
    _tweens[static_cast<size_t>(index)] = std::move(tween);
    t->Update(0, 0);
    // Laned now, while the tween is in cache, rather than by the next walk's first look at it (a
    // tween pushed during a walk waits for the walk's end, as before).
    if (walking_ == 0 && t->IsPlainTween())
        lane_.TryAdmit(lane_.EntryOf(index), *static_cast<Tween*>(t), true);
}

// Closes the gaps once they are many, when the outermost walk ends (also when a disposal throws
// out of it).
struct TweenEngines::EngineBase::WalkEnd {
    EngineBase* engine;
    ~WalkEnd() {
        if (--engine->walking_ == 0) engine->lane_.CompactIfSparse();
    }
};

[[gnu::always_inline]] inline void TweenEngines::EngineBase::UpdateOne(int local, float scaledDelta,
                                                                       float unscaledDelta) {
    ITween* t = lane_.tween(local);
    if (!t) return;
    if (t->Stopped() || !t->Pushed()) {
        RemoveTween(lane_.slot(local), local);
    } else if (!t->Paused()) {
        bool completed = false;
        try {
            completed = Advance(t, scaledDelta, unscaledDelta);
        } catch (const std::exception& e) {
            ReportFailedTween(t, updateType(), e);
            RemoveFailedTween(lane_.slot(local), local);
            return;
        }
        if (completed) {
            RemoveTween(lane_.slot(local), local);
        } else if (lane_.code(local) == 0 && t->IsPlainTween() && lane_.tween(local) == t) {
            lane_.TryAdmit(local, *static_cast<Tween*>(t));
        }
    }
}

void TweenEngines::EngineBase::UpdateTweens(float scaledDelta, float unscaledDelta) {
    // Walk from the back: a tween pushed by a callback lands after the current position and waits
    // for the next pass. Removed tweens only empty their entry; the gaps close in one pass once
    // they are many.
    // Runs of laned tweens are updated by the lane in one loop; the others update themselves.
    if (walking_ == 0) lane_.BeginWalk();
    ++walking_;
    WalkEnd end{this};
    int local = lane_.size() - 1;
    while (local >= 0) {
        const uint32_t code = lane_.code(local);
        if (TweenLane::Laned(code)) {
            int cursor = local;
            TweenLane::RunEnd run{};
            try {
                run = lane_.Run(local, scaledDelta, unscaledDelta, cursor);
            } catch (const std::exception& e) {
                // A module's setter threw: that tween fails as it would in its own update.
                ITween* t = lane_.tween(cursor);
                local = cursor - 1;
                if (!t) continue;
                t->LeaveLane();
                ReportFailedTween(t, updateType(), e);
                RemoveFailedTween(lane_.slot(cursor), cursor);
                continue;
            }
            local = run.next;
            if (local < 0) break;
            if (run.midUpdate) {
                // Taken out by its own setter: the rest of its update, then its completion test.
                auto* t = static_cast<Tween*>(lane_.tween(local));
                if (!t) {  // and removed by a walk its setter started
                    --local;
                    continue;
                }
                bool completed = false;
                try {
                    t->FinishLanedUpdate();
                    completed = t->IsCompleted();
                } catch (const std::exception& e) {
                    ReportFailedTween(t, updateType(), e);
                    RemoveFailedTween(lane_.slot(local), local);
                    --local;
                    continue;
                }
                if (completed && lane_.tween(local) == t) RemoveTween(lane_.slot(local), local);
                --local;
                continue;
            }
            if (lane_.code(local) != code) continue;  // another run, or a tween of its own
            // The end of its pass: the tween does that itself.
            lane_.FetchEnds();
            lane_.Leave(lane_.slot(local));
        }
        // The walk waits on memory, not on arithmetic: the tween a few entries ahead, and then
        // its first module, are fetched before their update.
        // Laned ones are left alone: the lane reads none of that (and reading a laned tween's
        // hint would wait on memory its update never touches).
        constexpr int kAhead = 8;
        if (local >= 2 * kAhead && !TweenLane::Laned(lane_.code(local - 2 * kAhead)))
            if (ITween* ahead = lane_.tween(local - 2 * kAhead)) PrefetchTween(ahead);
        if (local >= kAhead && !TweenLane::Laned(lane_.code(local - kAhead)))
            if (ITween* ahead = lane_.tween(local - kAhead)) PrefetchHinted(ahead);
        UpdateOne(local, scaledDelta, unscaledDelta);
        --local;
    }
}

void TweenEngines::EngineBase::RemoveFailedTween(int actualIndex, int localIndex) {
    lane_.Clear(localIndex);
    std::shared_ptr<ITween> t = std::move(_tweens[static_cast<size_t>(actualIndex)]);
    _freeIndexes.push_back(actualIndex);
    --running_;
    DisposeFailedTween(t.get());
}

void TweenEngines::EngineBase::RemoveTween(int actualIndex, int localIndex) {
    // Take the tween out of its slot first, so that whatever its disposal triggers sees a
    // consistent engine, and destroy it (when this was its last owner) only at the end.
    lane_.Clear(localIndex);
    std::shared_ptr<ITween> t = std::move(_tweens[static_cast<size_t>(actualIndex)]);
    _freeIndexes.push_back(actualIndex);
    --running_;
    t->Dispose();
}

void TweenEngines::EngineBase::StopAll(bool invokeCallbacks) {
    for (int i = 0; i < lane_.size(); ++i) {
        if (!lane_.tween(i)) continue;
        // Hold the tween: a completion callback may not take it away under us.
        std::shared_ptr<ITween> t = _tweens[static_cast<size_t>(lane_.slot(i))];
        if (t) t->Stop(invokeCallbacks);
    }
}

int TweenEngines::EngineBase::SlotOf(const ITween* tween) const {
    for (int i = 0; i < lane_.size(); ++i)
        if (lane_.tween(i) && lane_.tween(i) == tween) return lane_.slot(i);
    return -1;
}

void TweenEngines::EngineBase::Hook(engine::Phase phase) {
    phase_ = phase;
    hook_ = engine::Runtime::Get().AddPhaseCallback(phase, [this] {
        if (isActiveAndEnabled()) Tick();
    });
}

void TweenEngines::EngineBase::OnDestroy() {
    if (hook_) {
        if (engine::Runtime* rt = engine::Runtime::Current())
            rt->RemovePhaseCallback(phase_, hook_);
        hook_ = {};
    }
    TweenEngines::Unregister(this);
}

void FrameEngine::OnCreate() {
    Hook(engine::Phase::AfterUpdate);
}
void FrameEngine::Tick() {
    UpdateTweens(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void FixedStepEngine::OnCreate() {
    Hook(engine::Phase::AfterFixedUpdate);
}
void FixedStepEngine::Tick() {
    UpdateTweens(engine::Time::fixedDeltaTime(), UnscaledFixedStep());
}

void LateFrameEngine::OnCreate() {
    Hook(engine::Phase::AfterLateUpdate);
}
void LateFrameEngine::Tick() {
    UpdateTweens(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

// ---------------------------------------------------------------------------------------------

void SegmentedEngine::Segment::Add(std::shared_ptr<ITween> tween) {
    if (Empty()) _lastUpdatedTime = engine::Time::time();
    ITween* t = tween.get();
    t->Update(0, 0);
    _tweens.push_back(std::move(tween));
    ++live_;
}

void SegmentedEngine::Segment::Update() {
    const double now = engine::Time::time();
    const float dt = static_cast<float>(now - _lastUpdatedTime);
    constexpr int kAhead = 8;
    // Removed tweens leave empty entries; one in-order pass closes the gaps at the end (also when
    // a disposal throws out of the walk).
    struct End {
        Segment* segment;
        ~End() {
            if (--segment->walking_ == 0 && segment->emptied_) segment->Compact();
        }
    };
    ++walking_;
    End end{this};
    for (int i = static_cast<int>(_tweens.size()) - 1; i >= 0; --i) {
        if (i >= 2 * kAhead)
            if (ITween* ahead = _tweens[static_cast<size_t>(i - 2 * kAhead)].get())
                PrefetchTween(ahead);
        if (i >= kAhead)
            if (ITween* ahead = _tweens[static_cast<size_t>(i - kAhead)].get())
                PrefetchHinted(ahead);
        ITween* t = _tweens[static_cast<size_t>(i)].get();
        if (!t) continue;
        if (t->Stopped() || !t->Pushed()) {
            // Dropped without disposal: the tween releases its resources when it is destroyed.
            std::shared_ptr<ITween> dropped = std::move(_tweens[static_cast<size_t>(i)]);
            --live_;
            emptied_ = true;
        } else if (!t->Paused()) {
            bool completed = false;
            try {
                completed = Advance(t, dt, dt);
            } catch (const std::exception& e) {
                ReportFailedTween(t, UpdateType::Segmented, e);
                std::shared_ptr<ITween> failed = std::move(_tweens[static_cast<size_t>(i)]);
                --live_;
                emptied_ = true;
                DisposeFailedTween(failed.get());
                continue;
            }
            if (completed) {
                std::shared_ptr<ITween> done = std::move(_tweens[static_cast<size_t>(i)]);
                --live_;
                emptied_ = true;
                done->Dispose();
            }
        }
    }
    _lastUpdatedTime = now;
}

void SegmentedEngine::Segment::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (!_tweens[i]) continue;
        if (kept != i) _tweens[kept] = std::move(_tweens[i]);
        ++kept;
    }
    _tweens.resize(kept);
    emptied_ = false;
}

void SegmentedEngine::Segment::StopAll(bool invokeCallbacks) {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<ITween> t = _tweens[i];
        if (t) t->Stop(invokeCallbacks);
    }
}

int SegmentedEngine::RunningCount() const {
    int n = 0;
    for (const auto& s : _segments) n += s->Count();
    return n;
}

void SegmentedEngine::Init(int capacity) {
    _maxCapacity = capacity;
    _segments.clear();
    _segmentSize = TweeningProjectSettings::InstanceOrDefaults().SegmentSize();
}

void SegmentedEngine::Push(std::shared_ptr<ITween> tween) {
    Segment* fitting = nullptr;
    for (auto& s : _segments)
        if (!s->Filled()) {
            fitting = s.get();
            break;
        }
    if (!fitting) {
        if (static_cast<int>(_segments.size()) >= _maxCapacity) {
            TweeningUtil::Log("SegmentedEngine: segements capacity exceeded!",
                              engine::LogType::Error);
            return;
        }
        _segments.push_back(std::make_unique<Segment>(_segmentSize));
        fitting = _segments.back().get();
    }
    fitting->Add(std::move(tween));
}

void SegmentedEngine::StopAll(bool invokeCallbacks) {
    for (size_t i = 0; i < _segments.size(); ++i) {
        _segments[i]->StopAll(invokeCallbacks);
        _segments[i]->Update();
    }
}

void SegmentedEngine::Tick() {
    if (_segments.empty()) return;
    const int count = static_cast<int>(_segments.size());
    _currentSegmentIndex = std::clamp(_currentSegmentIndex, 0, count - 1);
    Segment& s = *_segments[static_cast<size_t>(_currentSegmentIndex)];
    s.Update();
    if (s.Empty()) {
        _segments.erase(_segments.begin() + _currentSegmentIndex);
    } else {
        ++_currentSegmentIndex;
        if (_currentSegmentIndex >= static_cast<int>(_segments.size())) _currentSegmentIndex = 0;
    }
}

void SegmentedEngine::OnCreate() {
    hook_ = engine::Runtime::Get().AddPhaseCallback(engine::Phase::AfterUpdate, [this] {
        if (isActiveAndEnabled()) Tick();
    });
}

void SegmentedEngine::OnDestroy() {
    if (hook_) {
        if (engine::Runtime* rt = engine::Runtime::Current())
            rt->RemovePhaseCallback(engine::Phase::AfterUpdate, hook_);
        hook_ = {};
    }
    TweenEngines::Unregister(this);
}

}  // namespace brindle::tweening
