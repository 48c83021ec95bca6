#pragma once
// The callback types of the tween system, the update types that select an engine, and the easing
// function type.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/callback_list.h"

namespace brindle::tweening {

class ITween;
class Tween;

// Selects the engine a tween is pushed to.
enum class UpdateType : int32_t { Frame = 0, FixedStep = 1, LateFrame = 2, Segmented = 3 };
const char* UpdateTypeName(UpdateType type);

// An easing function: progress 0..1 in, eased progress out. A preset is a plain function pointer
// (compared by identity, called without indirection through a closure); anything else (a curve,
// a lambda) is held as a shared callable.
class Ease {
  public:
    using Function = float (*)(float);
    Ease() = default;
    Ease(std::nullptr_t) {}
    Ease(Function fn) : fn_(fn) {}
    template <class F, class = std::enable_if_t<!std::is_convertible_v<F, Function> &&
                                                std::is_invocable_r_v<float, F&, float>>>
    Ease(F f) : callable_(std::make_shared<const std::function<float(float)>>(std::move(f))) {}

    float operator()(float input) const { return fn_ ? fn_(input) : (*callable_)(input); }
    explicit operator bool() const { return fn_ || callable_; }
    Function function() const { return fn_; }
    bool operator==(const Ease& o) const { return fn_ == o.fn_ && callable_ == o.callable_; }

  private:
    Function fn_ = nullptr;
    std::shared_ptr<const std::function<float(float)>> callable_;
};

// Callback signatures (engine::CallbackList<...> of each).
using StartCallback = void(ITween*);
using EmptyStartCallback = void();
using UpdateCallback = void(ITween*);
using EmptyUpdateCallback = void();
using ProgressUpdateCallback = void(float progress);
using RawProgressUpdateCallback = void(float progress, float rawProgress);
using CastedUpdateCallback = void(Tween*);
using PauseStateChangedCallback = void(ITween*, bool isPaused);
using NewLoopCallback = void(ITween*);
using CompleteCallback = void(ITween*);
using CastedCompleteCallback = void(Tween*);

// The tween system's callback lists are the program's listener list (an empty one costs a tween
// one pointer test per update).
template <class Signature>
using TweenCallbackList = engine::CallbackList<Signature>;

}  // namespace brindle::tweening
