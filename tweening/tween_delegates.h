#pragma once
// The callback types of the tween system, the update types that select an engine, and the easing
// function type. Every callback list of the tween system is an engine::CallbackList; the wrapper
// below only adds a main-thread listener count so that a tween with no listeners pays nothing for
// its lists on every update (reading the list's atomic snapshot costs more than the whole update
// of a plain value tween).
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

template <class Signature>
class TweenCallbackList;

template <class... Args>
class TweenCallbackList<void(Args...)> {
  public:
    using List = engine::CallbackList<void(Args...)>;
    using Function = typename List::Function;

    engine::ListenerToken Add(Function fn) {
        ++count_;
        return list_.Add(std::move(fn));
    }
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        ++count_;
        list_.Add(object, method);
    }
    void Add(void (*fn)(Args...)) {
        ++count_;
        list_.Add(fn);
    }
    bool Remove(engine::ListenerToken t) { return Removed(list_.Remove(t)); }
    template <class T>
    bool Remove(T* object, void (T::*method)(Args...)) {
        return Removed(list_.Remove(object, method));
    }
    bool Remove(void (*fn)(Args...)) { return Removed(list_.Remove(fn)); }
    void Clear() {
        list_.Clear();
        count_ = 0;
    }
    size_t Count() const { return static_cast<size_t>(count_); }
    bool Empty() const { return count_ == 0; }

    void Invoke(Args... args) const {
        if (count_ != 0) list_.Invoke(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    List& list() { return list_; }

  private:
    bool Removed(bool removed) {
        if (removed) --count_;
        return removed;
    }
    // The count first: it is what every update reads, and a tween keeps its update list at the
    // end of its hot fields.
    int count_ = 0;
    List list_;
};

}  // namespace brindle::tweening
