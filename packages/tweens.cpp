/*
 * Turns the game's tween set-up objects into framework tweens, starts them, and finds them again
 * by the object they are linked to. The Tweens factories put a framework module, a duration and a
 * link into a Tweener; its setters just record options until Build makes the framework tween from
 * them. Tweener::Play pushes that tween on its own, while Sequence::Build turns its members into
 * steps and pushes the whole as one. Both classes use spent_ to mark contents already handed over,
 * so a destructor does not play them again. Linked tweens and sequences are recorded in one
 * process-wide list, which Tweens::Kill and Tweens::PlayingCount search.
 */
#include "packages/tweens.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "packages/tween_facade_modules.h"
#include "tweening/easing.h"
#include "tweening/modules/color_module.h"
#include "tweening/modules/path_module.h"
#include "tweening/modules/position_module.h"
#include "tweening/modules/rotation_module.h"
#include "tweening/modules/scale_module.h"
#include "tweening/modules/value_module.h"
#include "tweening/tween.h"
#include "tweening/tween_handle.h"
#include "tweening/tween_sequence.h"

namespace engine::packages {

namespace tw = brindle::tweening;
using tw::Easing;

namespace {

// The framework never completes a tween of zero length; game content may well set one (a fade of
// 0 seconds), and expects it to end at once, callbacks and all.
constexpr float kShortestDuration = 1e-6f;

// Zero, negative and NaN durations all fail the comparison and become 1e-6 seconds; 0.5 passes
// through unchanged.
float PlayableDuration(float d) {
    return d > kShortestDuration ? d : kShortestDuration;
}

// One pairing of a linked object with a tween. The weak pointer means the list never keeps a tween
// alive, and the same tween may appear in several entries when it is a sequence whose members have
// links.
struct TrackedTween {
    ObjectId target;
    std::weak_ptr<tw::ITween> tween;
};

// Created on first use and deliberately never deleted, so the list is still valid if a tween is
// played or killed while other statics are being destroyed.
std::vector<TrackedTween>& tracked() {
    static std::vector<TrackedTween>* list = new std::vector<TrackedTween>();
    return *list;
}

// The one test of "still playing" used by TweenRef and by the tracked list. A null pointer, which
// is what an expired weak pointer locks to, counts as not playing.
bool Playing(const std::shared_ptr<tw::ITween>& t) {
    return t && !t->Stopped() && !t->IsDisposed() && !t->IsCompleted();
}

// Empties the caller's list and returns its callbacks by value, so each can be moved on into the
// framework's own listener.
std::vector<std::function<void()>> Take(std::vector<std::function<void()>>& v) {
    std::vector<std::function<void()>> out = std::move(v);
    v.clear();
    return out;
}

// Only the component at `axis` carries a goal; the other two are zero and must not reach the
// target, so `keep` names them as axes to leave alone. For axis 1 and a goal of 5 the vector is
// (0, 5, 0) and `keep` is X and Z.
Tweener MoveAxis(Transform* target, float to, float duration, int axis) {
    Vector3 v(0);
    v[axis] = to;
    tw::Axis keep = axis == 0
                        ? (tw::Axis::Y | tw::Axis::Z)
                        : (axis == 1 ? (tw::Axis::X | tw::Axis::Z) : (tw::Axis::X | tw::Axis::Y));
    return Tweener(duration,
                   tw::PositionModule::Get(target, tw::PositionAggregator(v), tw::Space::World,
                                           false, false, keep),
                   target);
}

// Fast hands the Euler goal straight to the module. The other mode hands it a difference instead,
// which keeps whole turns: from 0 to a goal of 360 the offset is 360, and from 350 to the same
// goal it is 10.
Tweener RotateIn(Transform* target, const Vector3& euler, float duration, RotateMode mode,
                 tw::Space space) {
    if (mode == RotateMode::Fast)
        return Tweener(duration,
                       tw::RotationModule::Get(target, tw::RotationAggregator(euler), space),
                       target);
    // Relative Euler interpolation by the difference between the goal and the angles the target
    // has when the tween begins: the module reads the offset on its first update, right after it
    // captured those angles itself.
    struct Offset {
        bool known = false;
        Vector3 value{0};
    };
    // Shared, because copying the aggregator copies the lambda; every copy has to see the one
    // offset that was measured first.
    auto offset = std::make_shared<Offset>();
    Ref<Transform> ref(target);
    const bool self = space == tw::Space::Self;
    tw::RotationAggregator agg([offset, ref, euler, self]() {
        if (!offset->known) {
            // Set before the target is looked up, so the measurement is tried just once. Later
            // reads return the same offset even though the target has turned since, and if the
            // target was already gone the offset stays zero.
            offset->known = true;
            if (Transform* t = ref.get())
                offset->value = euler - (self ? t->localEulerAngles() : t->eulerAngles());
        }
        return offset->value;
    });
    return Tweener(duration, tw::RotationModule::Get(target, agg, space, false, true), target);
}

template <class T, class S>
Tweener ValueTween(T from, T to, float duration, S setter,
                   std::function<T(const T&, const T&, float)> lerp) {
    using M = tw::ValueModule<T>;
    // There is no target object here, so the link is null: Tweens::Kill reaches such a tween only
    // after SetLink has given it one.
    return Tweener(
        duration,
        M::Get([from] { return from; }, [setter = std::move(setter)](const T& v) { setter(v); },
               std::move(lerp), to),
        nullptr);
}

}  // namespace

// Has no default label, so a compiler can warn when a new EaseType lacks a case.
tw::Ease EaseFunction(EaseType type) {
    switch (type) {
        case EaseType::Linear:
            return &Easing::Linear;
        case EaseType::InQuad:
            return &Easing::Quadratic::In;
        case EaseType::OutQuad:
            return &Easing::Quadratic::Out;
        case EaseType::InOutQuad:
            return &Easing::Quadratic::InOut;
        case EaseType::InCubic:
            return &Easing::Cubic::In;
        case EaseType::OutCubic:
            return &Easing::Cubic::Out;
        case EaseType::InOutCubic:
            return &Easing::Cubic::InOut;
        case EaseType::InQuart:
            return &Easing::Quartic::In;
        case EaseType::OutQuart:
            return &Easing::Quartic::Out;
        case EaseType::InOutQuart:
            return &Easing::Quartic::InOut;
        case EaseType::InQuint:
            return &Easing::Quintic::In;
        case EaseType::OutQuint:
            return &Easing::Quintic::Out;
        case EaseType::InOutQuint:
            return &Easing::Quintic::InOut;
        case EaseType::InSine:
            return &Easing::Sinusoidal::In;
        case EaseType::OutSine:
            return &Easing::Sinusoidal::Out;
        case EaseType::InOutSine:
            return &Easing::Sinusoidal::InOut;
        case EaseType::InExpo:
            return &Easing::Exponential::In;
        case EaseType::OutExpo:
            return &Easing::Exponential::Out;
        case EaseType::InOutExpo:
            return &Easing::Exponential::InOut;
        case EaseType::InCirc:
            return &Easing::Circular::In;
        case EaseType::OutCirc:
            return &Easing::Circular::Out;
        case EaseType::InOutCirc:
            return &Easing::Circular::InOut;
        case EaseType::InElastic:
            return &Easing::Elastic::In;
        case EaseType::OutElastic:
            return &Easing::Elastic::Out;
        case EaseType::InOutElastic:
            return &Easing::Elastic::InOut;
        case EaseType::InBack:
            return &Easing::Back::In;
        case EaseType::OutBack:
            return &Easing::Back::Out;
        case EaseType::InOutBack:
            return &Easing::Back::InOut;
        case EaseType::InBounce:
            return &Easing::Bounce::In;
        case EaseType::OutBounce:
            return &Easing::Bounce::Out;
        case EaseType::InOutBounce:
            return &Easing::Bounce::InOut;
    }
    // Reached only by a value outside the enum, for example one cast from a stored integer.
    return &Easing::Linear;
}

// Searches the cache by comparing curves, so equal curves held by different owners share one
// easing. Nothing here locks the cache, so calls must come from one thread at a time.
tw::Ease EaseFromCurve(const AnimationCurve& curve) {
    // Screens play the same few authored curves again and again: each is built once and its
    // easing shared (it is immutable), so that playing a tween with a curve allocates nothing.
    // A program with more distinct curves than the cache holds rebuilds the oldest ones.
    struct Cached {
        AnimationCurve curve;
        tw::Ease ease;
    };
    constexpr size_t kCached = 64;
    static auto* cache = new std::vector<Cached>();
    static size_t oldest = 0;
    for (const Cached& c : *cache)
        if (c.curve == curve) return c.ease;
    // Captures a copy of the curve, so the easing stays usable after the caller's curve has gone
    // or changed.
    tw::Ease ease([curve](float k) { return curve.Evaluate(k); });
    if (cache->size() < kCached) {
        cache->push_back({curve, ease});
    } else {
        (*cache)[oldest] = {curve, ease};
        // Once the cache is full this index walks round it: the 65th distinct curve replaces slot
        // 0, the 66th slot 1, and after slot 63 it returns to 0. Until then it stays at 0.
        oldest = (oldest + 1) % kCached;
    }
    return ease;
}

// ---------------------------------------------------------------------------------------------

bool TweenRef::IsActive() const {
    return Playing(tween_.lock());
}

// Holds a strong pointer for the whole call, so the tween outlives any completion callback that
// drops its other owners. A second Kill finds the tween no longer playing and returns.
void TweenRef::Kill(bool complete) {
    std::shared_ptr<tw::ITween> t = tween_.lock();
    if (!Playing(t)) return;
    if (complete) {
        t->Complete();
        t->Stop(true);  // an endless loop does not end by completing its pass
    } else {
        t->Stop(false);
    }
}

void TweenRef::SetPaused(bool paused) {
    std::shared_ptr<tw::ITween> t = tween_.lock();
    if (Playing(t)) t->SetPause(paused);
}

std::shared_ptr<tw::ITween> TweenRef::tween() const {
    return tween_.lock();
}

// ---------------------------------------------------------------------------------------------

Tweener::Tweener(float duration, tw::ITweenModule* module, const Object* link)
    : duration_(duration),
      ease_(EaseFunction(kDefaultEase)),
      link_(link ? link->id() : ObjectId{}),
      module_(module) {}

// Takes over the module and callbacks and leaves the source spent. This matters whenever a Tweener
// goes into a step or a step's vector grows: the moved-from object is destroyed afterwards and
// must neither play nor touch the module.
Tweener::Tweener(Tweener&& o) noexcept
    : duration_(o.duration_),
      delay_(o.delay_),
      ease_(std::move(o.ease_)),
      loops_(o.loops_),
      loopMode_(o.loopMode_),
      updateType_(o.updateType_),
      ignoreTimeScale_(o.ignoreTimeScale_),
      link_(o.link_),
      module_(o.module_),
      onStart_(std::move(o.onStart_)),
      onUpdate_(std::move(o.onUpdate_)),
      onComplete_(std::move(o.onComplete_)),
      spent_(o.spent_) {
    o.module_ = nullptr;
    o.spent_ = true;
}

// This is what starts a tween that was written as a plain statement. An exception leaving a
// destructor would end the program, so a failed start is logged instead.
Tweener::~Tweener() {
    if (spent_) return;
    try {
        Play();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tweens: the tween could not start: ") + e.what());
    }
}

// A negative or NaN delay becomes zero.
Tweener& Tweener::SetDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}
Tweener& Tweener::SetEase(EaseType type) {
    ease_ = EaseFunction(type);
    return *this;
}
Tweener& Tweener::SetEase(const AnimationCurve& curve) {
    ease_ = EaseFromCurve(curve);
    return *this;
}
// An empty easing becomes linear, not the default ease the Tweener was constructed with.
Tweener& Tweener::SetEase(tw::Ease ease) {
    ease_ = ease ? std::move(ease) : EaseFunction(EaseType::Linear);
    return *this;
}
// Any negative count is stored as -1, meaning endless, and 0 is treated as a single pass: -5 gives
// -1, 0 gives 1, 3 stays 3.
Tweener& Tweener::SetLoops(int loops, LoopMode mode) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopMode_ = mode;
    return *this;
}
Tweener& Tweener::SetUpdate(tw::UpdateType type) {
    updateType_ = type;
    return *this;
}
Tweener& Tweener::SetIgnoreTimeScale(bool ignore) {
    ignoreTimeScale_ = ignore;
    return *this;
}
// Replaces the link given by the factory, and null removes it. Only the id is kept, so the
// object's lifetime is not affected.
Tweener& Tweener::SetLink(const Object* object) {
    link_ = object ? object->id() : ObjectId{};
    return *this;
}
Tweener& Tweener::OnStart(std::function<void()> cb) {
    if (cb) onStart_.Add(std::move(cb));
    return *this;
}
Tweener& Tweener::OnUpdate(std::function<void()> cb) {
    if (cb) onUpdate_.Add(std::move(cb));
    return *this;
}
Tweener& Tweener::OnComplete(std::function<void()> cb) {
    if (cb) onComplete_.Add(std::move(cb));
    return *this;
}

tw::TweenHandle Tweener::Build() {
    if (spent_) throw std::logic_error("Tweens: this tween was already played or sequenced");
    // Set before anything that can throw, so the destructor does not try a failed build again.
    spent_ = true;
    // Set field by field rather than from authored data, whose default curve would be built
    // (and allocated) only to be replaced by this tween's ease.
    tw::TweenHandle handle = tw::Tween::Create(PlayableDuration(duration_), delay_);
    // With a single pass the loop mode has no bearing on the loop type: SetLoops(1,
    // LoopMode::Yoyo) plays forward once.
    if (loops_ == 1) {
        handle.SetLoopType(tw::LoopType::None).SetMaxLoopCount(1);
    } else {
        // Restart and Incremental both map to Repeat; what sets them apart is the flag passed to
        // LateBoundModule below. An endless tween gets INT_MAX passes.
        handle
            .SetLoopType(loopMode_ == LoopMode::Yoyo ? tw::LoopType::PingPong
                                                     : tw::LoopType::Repeat)
            .SetMaxLoopCount(loops_ < 0 ? INT_MAX : loops_);
    }
    handle.SetIgnoreTimescale(ignoreTimeScale_).SetEase(ease_);
    // The wrapper is made here and not in the constructor because SetLink and SetLoops may change
    // the link and the loop mode up to this point. Clearing module_ first passes ownership on, so
    // that Discard cannot dispose of the module as well. A pure delay has no module and skips
    // this.
    if (module_) {
        tw::ITweenModule* m = module_;
        module_ = nullptr;
        const Object* link = link_ ? Object::Resolve(link_) : nullptr;
        handle.AddModule(LateBoundModule::Get(m, link, loopMode_ == LoopMode::Incremental));
    }
    // Straight into the lists (which keep a callable of this size in place), without a
    // wrapping delegate.
    tw::Tween& tween = *handle.GetValue();
    // Framework listeners receive the tween, while the game's callbacks take no argument, so each
    // one is wrapped in a lambda that drops it.
    onStart_.TakeEach([&](std::function<void()> cb) {
        tween.Started().Add([cb = std::move(cb)](tw::ITween*) { cb(); });
    });
    onUpdate_.TakeEach([&](std::function<void()> cb) {
        tween.Updated().Add([cb = std::move(cb)](tw::ITween*) { cb(); });
    });
    onComplete_.TakeEach([&](std::function<void()> cb) {
        tween.Completed().Add([cb = std::move(cb)](tw::ITween*) { cb(); });
    });
    return handle;
}

// Gives the tween up without playing it: the module that was never handed over is disposed of
// here, and being spent keeps the destructor from starting it.
void Tweener::Discard() {
    spent_ = true;
    if (module_) module_->Dispose();
    module_ = nullptr;
}

// The only place where a Tweener's own update type is used; inside a sequence the sequence's type
// applies. A tween without a link is not tracked and can be stopped only through the returned
// reference.
TweenRef Tweener::Play() {
    const ObjectId link = link_;
    tw::TweenHandle handle = Build();
    std::shared_ptr<tw::ITween> t = handle.GetValue();
    handle.Push(updateType_);
    if (link) Tweens::Track(link, t);
    return TweenRef(t);
}

// ---------------------------------------------------------------------------------------------

Sequence::Sequence() = default;

Sequence::Sequence(Sequence&& o) noexcept
    : steps_(std::move(o.steps_)),
      atStart_(std::move(o.atStart_)),
      onUpdate_(std::move(o.onUpdate_)),
      onComplete_(std::move(o.onComplete_)),
      updateType_(o.updateType_),
      spent_(o.spent_) {
    // Keeps the moved-from sequence from playing in its destructor.
    o.spent_ = true;
}

Sequence::~Sequence() {
    if (spent_) return;
    try {
        Play();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tweens: the sequence could not start: ") + e.what());
    }
}

// Moving from the Tweener leaves it spent, so a named variable passed in does not also play when
// it goes out of scope.
Sequence& Sequence::Append(Tweener&& tween) {
    Step s;
    s.tweens.push_back(std::move(tween));
    steps_.push_back(std::move(s));
    return *this;
}

// With no step to join, the tween opens the first one.
Sequence& Sequence::Join(Tweener&& tween) {
    if (steps_.empty()) return Append(std::move(tween));
    steps_.back().tweens.push_back(std::move(tween));
    return *this;
}

// The interval is an ordinary step, so a following Join runs alongside the wait, and a following
// callback runs after it.
Sequence& Sequence::AppendInterval(float seconds) {
    return Append(Tweens::Delay(seconds));
}

// Before the first step the callback runs when the sequence starts; otherwise it belongs to the
// last step. A tween joined later extends that same step: after Append(a), AppendCallback(c),
// Join(b), the callback c waits for both a and b.
Sequence& Sequence::AppendCallback(std::function<void()> cb) {
    if (!cb) return *this;
    if (steps_.empty())
        atStart_.push_back(std::move(cb));
    else
        steps_.back().after.push_back(std::move(cb));
    return *this;
}

Sequence& Sequence::SetUpdate(tw::UpdateType type) {
    updateType_ = type;
    return *this;
}
Sequence& Sequence::OnUpdate(std::function<void()> cb) {
    if (cb) onUpdate_.push_back(std::move(cb));
    return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> cb) {
    if (cb) onComplete_.push_back(std::move(cb));
    return *this;
}

TweenRef Sequence::Play() {
    if (spent_) throw std::logic_error("Tweens: this sequence was already played");
    spent_ = true;
    // With no steps there is nothing to push, so the start and completion callbacks run inside
    // this call, in that order, and the update callbacks never run.
    if (steps_.empty()) {
        for (auto& cb : atStart_) cb();
        for (auto& cb : onComplete_) cb();
        return TweenRef();
    }
    try {
        return Build();
    } catch (...) {
        // Whatever was not built yet must not start on its own when the steps go.
        for (Step& step : steps_)
            for (Tweener& m : step.tweens)
                if (!m.spent_) m.Discard();
        // Passed on to the caller of Play; when the destructor made the call, it is logged there.
        throw;
    }
}

// Makes one framework tween per step. A lone tween serves as the step itself, while joined ones
// are wrapped in a tween that drives them through JoinedTweensModule.
TweenRef Sequence::Build() {
    tw::TweenSequenceHandle seq = tw::TweenSequence::Create(tw::SequenceMode::Sequential);
    // The finished sequence is tracked under the link of every member, so Tweens::Kill on any one
    // of those objects stops the whole sequence. An object linked by two members is listed twice,
    // which Kill and PlayingCount allow for.
    std::vector<ObjectId> links;
    for (Step& step : steps_) {
        tw::TweenHandle stepHandle;
        if (step.tweens.size() == 1) {
            if (step.tweens[0].link_) links.push_back(step.tweens[0].link_);
            stepHandle = step.tweens[0].Build();
        } else {
            std::vector<std::shared_ptr<tw::Tween>> members;
            float longest = 0;
            for (Tweener& m : step.tweens) {
                if (m.link_) links.push_back(m.link_);
                tw::TweenHandle h = m.Build();
                std::shared_ptr<tw::Tween> t = h.GetValue();
                // Owned by the step from now on.
                h.DisposeStrongReference();
                t->set_Pushed(true);
                longest = std::max(longest, t->MaxDuration());
                members.push_back(std::move(t));
            }
            // This tween is the step's clock: members of 0.4 and 1.5 seconds give a step of 1.5.
            // The minimum applies again here, because a framework tween of zero length would never
            // complete and the sequence would stay on this step.
            stepHandle = tw::Tween::Create(PlayableDuration(longest));
            stepHandle.SetMaxLoopCount(1);
            stepHandle.AddModule(JoinedTweensModule::Get(std::move(members)));
        }
        for (auto& cb : step.after) stepHandle.AddOnComplete([cb = std::move(cb)] { cb(); });
        seq.Append(stepHandle);
    }
    // The list returned by Take is a temporary that lives until the loop ends, so moving callbacks
    // out of it is valid.
    for (auto& cb : Take(atStart_))
        seq.AddOnStartIfAlive([cb = std::move(cb)](tw::ITween*) { cb(); });
    for (auto& cb : Take(onUpdate_)) seq.AddOnUpdate([cb = std::move(cb)] { cb(); });
    for (auto& cb : Take(onComplete_)) seq.AddOnComplete([cb = std::move(cb)] { cb(); });
    std::shared_ptr<tw::ITween> t = seq.GetValue();
    seq.Push(updateType_);
    for (const ObjectId& id : links) Tweens::Track(id, t);
    return TweenRef(t);
}

// ---------------------------------------------------------------------------------------------

Tweener Tweens::Scale(Transform* target, const Vector3& to, float duration) {
    return Tweener(duration, tw::ScaleModule::Get(target, tw::ScaleAggregator(to)), target);
}
Tweener Tweens::Scale(Transform* target, float to, float duration) {
    return Scale(target, Vector3(to), duration);
}
Tweener Tweens::Move(Transform* target, const Vector3& to, float duration) {
    return Tweener(duration,
                   tw::PositionModule::Get(target, tw::PositionAggregator(to), tw::Space::World),
                   target);
}
Tweener Tweens::LocalMove(Transform* target, const Vector3& to, float duration) {
    return Tweener(duration,
                   tw::PositionModule::Get(target, tw::PositionAggregator(to), tw::Space::Self),
                   target);
}
Tweener Tweens::MoveX(Transform* target, float to, float duration) {
    return MoveAxis(target, to, duration, 0);
}
Tweener Tweens::MoveY(Transform* target, float to, float duration) {
    return MoveAxis(target, to, duration, 1);
}
Tweener Tweens::MoveZ(Transform* target, float to, float duration) {
    return MoveAxis(target, to, duration, 2);
}
Tweener Tweens::Rotate(Transform* target, const Vector3& euler, float duration, RotateMode mode) {
    return RotateIn(target, euler, duration, mode, tw::Space::World);
}
Tweener Tweens::LocalRotate(Transform* target, const Vector3& euler, float duration,
                            RotateMode mode) {
    return RotateIn(target, euler, duration, mode, tw::Space::Self);
}
Tweener Tweens::MoveAlongPath(Transform* target, tw::IPathTarget* path, float duration,
                              bool alignToDirection) {
    tw::PathModule* m = tw::PathModule::Get(path, alignToDirection);
    // Set separately, because this Get call receives only the path and the alignment flag.
    m->_target = target;
    return Tweener(duration, m, target);
}
Tweener Tweens::Fade(CanvasGroup* group, float to, float duration) {
    return Tweener(duration, tw::ColorModule::Get(group, to), group);
}
// Only the alpha of the goal colour counts. The final true, which ColorTo passes as false, keeps
// the zero red, green and blue from turning the graphic black.
Tweener Tweens::Fade(Graphic* graphic, float to, float duration) {
    return Tweener(
        duration,
        tw::ColorModule::Get(graphic, tw::ColorAggregator(engine::Color(0, 0, 0, to)), true),
        graphic);
}
Tweener Tweens::ColorTo(Graphic* graphic, const engine::Color& to, float duration) {
    return Tweener(duration, tw::ColorModule::Get(graphic, tw::ColorAggregator(to), false),
                   graphic);
}
// The progress is not clamped, so an ease that overshoots carries through to the setter: from 0 to
// 100 at a progress of 1.1 gives 110.
Tweener Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
    return ValueTween<float>(
        from, to, duration, std::move(setter),
        [](const float& a, const float& b, float p) { return a + (b - a) * p; });
}
// Interpolates as float and rounds only on the way to the setter, halves going away from zero:
// from 0 to 10 at a progress of 0.25 the value 2.5 arrives as 3. Repeated values are not filtered,
// so a slow count can hand over the same integer many times.
Tweener Tweens::Value(int from, int to, float duration, std::function<void(int)> setter) {
    using M = tw::ValueModule<float>;
    const float a = static_cast<float>(from), b = static_cast<float>(to);
    return Tweener(
        duration,
        M::Get([a] { return a; },
               [setter = std::move(setter)](const float& v) {
                   setter(static_cast<int>(std::lround(v)));
               },
               [](const float& x, const float& y, float p) { return x + (y - x) * p; }, b),
        nullptr);
}
Tweener Tweens::Value(const Vector3& from, const Vector3& to, float duration,
                      std::function<void(const Vector3&)> setter) {
    return ValueTween<Vector3>(
        from, to, duration, std::move(setter),
        [](const Vector3& a, const Vector3& b, float p) { return a + (b - a) * p; });
}
Tweener Tweens::Value(const engine::Color& from, const engine::Color& to, float duration,
                      std::function<void(const engine::Color&)> setter) {
    return ValueTween<engine::Color>(
        from, to, duration, std::move(setter),
        [](const engine::Color& a, const engine::Color& b, float p) { return a + (b - a) * p; });
}
// Without a module, Build adds nothing that changes a value, leaving just the duration and the
// callbacks. It has no link either, unless SetLink adds one.
Tweener Tweens::Delay(float duration) {
    return Tweener(duration, nullptr, nullptr);
}

void Tweens::Track(ObjectId target, const std::shared_ptr<tw::ITween>& tween) {
    std::vector<TrackedTween>& list = tracked();
    // Forget finished tweens now and then, so the list stays as long as what is playing.
    static size_t compactAt = 64;
    // Doubling the limit from what survives keeps the clean-up rare compared with additions. If 50
    // of 64 entries are still playing the next one comes at 100 entries; if 10 are, it comes at 64
    // again. Finished entries can linger until then, so readers of the list must test Playing
    // themselves.
    if (list.size() >= compactAt) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const TrackedTween& e) { return !Playing(e.tween.lock()); }),
                   list.end());
        compactAt = std::max<size_t>(64, list.size() * 2);
    }
    list.push_back(TrackedTween{target, tween});
}

// A sequence counts once, however many of its members are linked to the target. The result is the
// number of tweens found playing at the start, including one that an earlier victim's callback
// stopped before its turn came. A null target gives 0.
int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const ObjectId id = target->id();
    // Collected first: a completion callback may start or kill tweens.
    std::vector<std::shared_ptr<tw::ITween>> victims;
    for (const TrackedTween& e : tracked())
        if (e.target == id)
            if (auto t = e.tween.lock();
                Playing(t) && std::find(victims.begin(), victims.end(), t) == victims.end())
                victims.push_back(std::move(t));
    // The strong pointers in `victims` keep each tween valid until its turn, and TweenRef::Kill
    // skips any that has stopped in the meantime.
    for (auto& t : victims) TweenRef(t).Kill(complete);
    return static_cast<int>(victims.size());
}

int Tweens::PlayingCount(const Object* target) {
    if (!target) return 0;
    int n = 0;
    // Used only to compare identities, so a sequence tracked several times for this target is
    // counted once.
    std::vector<const tw::ITween*> seen;
    for (const TrackedTween& e : tracked())
        if (e.target == target->id())
            if (auto t = e.tween.lock();
                Playing(t) && std::find(seen.begin(), seen.end(), t.get()) == seen.end()) {
                seen.push_back(t.get());
                ++n;
            }
    return n;
}

}  // namespace engine::packages
