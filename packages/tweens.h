#pragma once
// The game's tweening package: a small fluent API over the framework's tween engines, so that
// game tweens and framework tweens share one clock and one frame order.
//
//   Tweens::Scale(visual, 1.0f, 0.5f);                              // default ease: out-quadratic
//   TweenRef bounce = Tweens::Scale(button, maxScale, time).SetEase(curve)
//                         .SetLoops(-1, LoopMode::Restart);         // endless
//   Tweens::Fade(group, 0, 0.2f).OnComplete([this] { Refresh(); });
//   Tweens::Value(0, total, 1.5f, [this](int v) { ShowMoney(v); });
//   Sequence s;
//   s.Append(Tweens::Move(block, p + f * d, t1).SetEase(EaseType::Linear))
//    .Join(Tweens::Rotate(block, {360, 0, 0}, t2, RotateMode::FastBeyond360).SetLoops(n));
//   TweenRef seq = s.Play();
//   bounce.Kill();                 // or Tweens::Kill(button) for every tween linked to it
//
// A Tweener plays when it is converted to a TweenRef, when Play() is called, or at the end of the
// statement that made it (its destructor), unless it went into a sequence. A tween starts from
// where its target is when it begins (after its delay, or when its turn in a sequence comes).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "tweening/itween.h"
#include "tweening/module_targets.h"
#include "tweening/tween_delegates.h"

namespace brindle::tweening {
class ITweenModule;
class TweenHandle;
}  // namespace brindle::tweening

namespace engine {
class Transform;
class CanvasGroup;
class Graphic;
}  // namespace engine

namespace engine::packages {

enum class EaseType {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};
// What a tween uses unless told otherwise.
inline constexpr EaseType kDefaultEase = EaseType::OutQuad;
brindle::tweening::Ease EaseFunction(EaseType type);
// An authored curve as an easing (evaluated at the tween's progress).
brindle::tweening::Ease EaseFromCurve(const AnimationCurve& curve);

enum class LoopMode {
    Restart,      // every pass from the start values to the end values
    Yoyo,         // forward, then back
    Incremental,  // every pass continues from where the last one ended
};
enum class RotateMode {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // Euler angles interpolated as given: (360, 0, 0) makes a whole turn
};

// A started tween or sequence. Empty by default; operations on an empty or finished one do
// nothing.
class TweenRef {
  public:
    TweenRef() = default;
    explicit TweenRef(std::weak_ptr<brindle::tweening::ITween> tween) : tween_(std::move(tween)) {}

    // Running, or waiting for its delay.
    bool IsActive() const;
    // Stops it; with `complete` it first jumps to its end and runs its completion callbacks.
    void Kill(bool complete = false);
    void SetPaused(bool paused);
    std::shared_ptr<brindle::tweening::ITween> tween() const;
    bool operator==(const TweenRef& o) const { return tween() == o.tween(); }

  private:
    std::weak_ptr<brindle::tweening::ITween> tween_;
};

class Sequence;

// Callbacks of one kind, in the order given; the first (nearly always the only one) is kept in
// place, so that setting up a tween with a callback allocates nothing for it.
class FacadeCallbacks {
  public:
    void Add(std::function<void()> callback) {
        if (!first_)
            first_ = std::move(callback);
        else
            rest_.push_back(std::move(callback));
    }
    // Hands each callback to `f` in order and leaves the set empty.
    template <class F>
    void TakeEach(F&& f) {
        if (!first_) return;
        std::function<void()> first = std::move(first_);
        first_ = nullptr;
        std::vector<std::function<void()>> rest = std::move(rest_);
        rest_.clear();
        f(std::move(first));
        for (auto& callback : rest) f(std::move(callback));
    }

  private:
    std::function<void()> first_;
    std::vector<std::function<void()>> rest_;
};

// A tween being set up. Move-only.
class Tweener {
  public:
    Tweener(float duration, brindle::tweening::ITweenModule* module, const Object* link);
    Tweener(Tweener&& o) noexcept;
    Tweener& operator=(Tweener&&) = delete;
    Tweener(const Tweener&) = delete;
    ~Tweener();

    Tweener& SetDelay(float seconds);
    Tweener& SetEase(EaseType type);
    Tweener& SetEase(const AnimationCurve& curve);
    Tweener& SetEase(brindle::tweening::Ease ease);
    // `loops` passes in all (-1: without end).
    Tweener& SetLoops(int loops, LoopMode mode = LoopMode::Restart);
    Tweener& SetUpdate(brindle::tweening::UpdateType type);
    Tweener& SetIgnoreTimeScale(bool ignore = true);
    // The tween ends quietly when `object` is destroyed, and Tweens::Kill(object) reaches it.
    Tweener& SetLink(const Object* object);
    Tweener& OnStart(std::function<void()> callback);
    Tweener& OnUpdate(std::function<void()> callback);
    Tweener& OnComplete(std::function<void()> callback);

    TweenRef Play();
    operator TweenRef() { return Play(); }

    float duration() const { return duration_; }

  private:
    friend class Sequence;
    // The framework tween, configured and not yet pushed; the Tweener is spent afterwards.
    brindle::tweening::TweenHandle Build();
    void Discard();

    float duration_ = 0;
    float delay_ = 0;
    brindle::tweening::Ease ease_;
    int loops_ = 1;
    LoopMode loopMode_ = LoopMode::Restart;
    brindle::tweening::UpdateType updateType_ = brindle::tweening::UpdateType::Frame;
    bool ignoreTimeScale_ = false;
    ObjectId link_{};
    brindle::tweening::ITweenModule* module_ = nullptr;  // pooled, owned until built
    FacadeCallbacks onStart_, onUpdate_, onComplete_;
    bool spent_ = false;
};

// Tweens played one after another (Append) or together with the last appended one (Join).
class Sequence {
  public:
    Sequence();
    Sequence(Sequence&& o) noexcept;
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    Sequence& Append(Tweener&& tween);
    Sequence& Append(Tweener& tween) { return Append(std::move(tween)); }
    Sequence& Join(Tweener&& tween);
    Sequence& Join(Tweener& tween) { return Join(std::move(tween)); }
    Sequence& AppendInterval(float seconds);
    // Runs when everything appended so far has ended.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& SetUpdate(brindle::tweening::UpdateType type);
    Sequence& OnUpdate(std::function<void()> callback);
    Sequence& OnComplete(std::function<void()> callback);

    // An empty sequence plays nothing and gives an empty reference.
    TweenRef Play();
    operator TweenRef() { return Play(); }

  private:
    TweenRef Build();
    struct Step {
        std::vector<Tweener> tweens;
        std::vector<std::function<void()>> after;  // callbacks run when the step ends
    };
    std::vector<Step> steps_;
    std::vector<std::function<void()>> atStart_;
    std::vector<std::function<void()>> onUpdate_, onComplete_;
    brindle::tweening::UpdateType updateType_ = brindle::tweening::UpdateType::Frame;
    bool spent_ = false;
};

class Tweens {
  public:
    // Local scale.
    static Tweener Scale(Transform* target, const Vector3& to, float duration);
    static Tweener Scale(Transform* target, float to, float duration);
    // World position (LocalMove: local position); the axis forms leave the other axes alone.
    static Tweener Move(Transform* target, const Vector3& to, float duration);
    static Tweener LocalMove(Transform* target, const Vector3& to, float duration);
    static Tweener MoveX(Transform* target, float to, float duration);
    static Tweener MoveY(Transform* target, float to, float duration);
    static Tweener MoveZ(Transform* target, float to, float duration);
    // World rotation (LocalRotate: local rotation) to Euler angles in degrees.
    static Tweener Rotate(Transform* target, const Vector3& euler, float duration,
                          RotateMode mode = RotateMode::Fast);
    static Tweener LocalRotate(Transform* target, const Vector3& euler, float duration,
                               RotateMode mode = RotateMode::Fast);
    // Along a path of the path package (world positions), optionally facing along it.
    static Tweener MoveAlongPath(Transform* target, brindle::tweening::IPathTarget* path,
                                 float duration, bool alignToDirection = false);
    // Alpha of a canvas group or of a canvas graphic's colour; colour of a graphic.
    static Tweener Fade(CanvasGroup* group, float to, float duration);
    static Tweener Fade(Graphic* graphic, float to, float duration);
    static Tweener ColorTo(Graphic* graphic, const engine::Color& to, float duration);
    // A plain value from `from` to `to`, handed to `setter` on every update (integers rounded).
    static Tweener Value(float from, float to, float duration, std::function<void(float)> setter);
    static Tweener Value(int from, int to, float duration, std::function<void(int)> setter);
    static Tweener Value(const Vector3& from, const Vector3& to, float duration,
                         std::function<void(const Vector3&)> setter);
    static Tweener Value(const engine::Color& from, const engine::Color& to, float duration,
                         std::function<void(const engine::Color&)> setter);
    // Nothing but time: for delays and callbacks.
    static Tweener Delay(float duration);

    // Stops every playing tween linked to `target` (a transform's tweens are linked to it); with
    // `complete` each first jumps to its end. Returns how many were stopped.
    static int Kill(const Object* target, bool complete = false);
    static void Kill(TweenRef& tween, bool complete = false) { tween.Kill(complete); }
    // Playing tweens linked to `target`.
    static int PlayingCount(const Object* target);

  private:
    friend class Tweener;
    friend class Sequence;
    static void Track(ObjectId target, const std::shared_ptr<brindle::tweening::ITween>& tween);
};

}  // namespace engine::packages
