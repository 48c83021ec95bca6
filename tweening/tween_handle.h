/*
 * Each set-up call finds the handle's tween through Target, changes it in place and returns the
 * same handle, so calls can be chained. The handle keeps no settings of its own. Callbacks are
 * sorted by parameter list at compile time, and Wrap turns the looser shapes into the ITween* form
 * that the start, update and completion lists take.
 */
#pragma once
// The handle of one tween, with its fluent set-up operations. Callbacks of every documented shape
// are accepted by AddOnStart, AddOnUpdate and AddOnComplete; the shape picks the list form.
#include <type_traits>
#include <utility>

#include "tweening/ease_aggregator.h"
#include "tweening/handle.h"
#include "tweening/tween.h"

namespace brindle::tweening {

class TweenHandle : public ITweenHandleOf<Tween> {
  public:
    using ITweenHandleOf<Tween>::ITweenHandleOf;
    TweenHandle() = default;

    // A handle with no tween.
    static TweenHandle Empty() { return TweenHandle(); }

    // The lane admits a tween only with exactly one module; one pushed with two runs its own
    // update instead.
    TweenHandle& AddModule(ITweenModule* module) {
        Target().AddModule(module);
        return *this;
    }
    TweenHandle& SetEase(const EaseAggregator& ease) {
        Target().set_ease(ease.func());
        return *this;
    }
    TweenHandle& SetEase(Ease ease) {
        Target().set_ease(std::move(ease));
        return *this;
    }
    TweenHandle& SetLoopType(LoopType loopType) {
        Target()._loopType = loopType;
        return *this;
    }
    TweenHandle& SetIgnoreTimescale(bool ignoreTimescale) {
        Target().set_IgnoreTimescale(ignoreTimescale);
        return *this;
    }
    TweenHandle& SetMaxLoopCount(int count) {
        Target()._maxLoopCount = count;
        return *this;
    }

    // (ITween*) or ().
    template <class F>
    TweenHandle& AddOnStart(F&& f) {
        Target().Started().Add(Wrap<StartCallback>(std::forward<F>(f)));
        return *this;
    }
    // (ITween*), (), (float progress, float rawProgress), (float progress) or (Tween*).
    template <class F>
    TweenHandle& AddOnUpdate(F&& f) {
        // Resolved first, so an empty handle throws before the callback is moved from.
        Tween* tween = &Target();
        using Fn = std::decay_t<F>;
        // The order of the tests decides when several shapes fit. A generic lambda taking auto
        // lands here and receives the ITween*, and a callback whose parameters all have defaults
        // also lands here, so it never gets the progress values.
        if constexpr (std::is_invocable_v<Fn&, ITween*> || std::is_invocable_v<Fn&>) {
            tween->Updated().Add(Wrap<UpdateCallback>(std::forward<F>(f)));
        } else if constexpr (std::is_invocable_v<Fn&, float, float>) {
            // The callback is stored by value, and mutable lets it change its own captured state
            // between calls.
            tween->Updated().Add([f = Fn(std::forward<F>(f))](ITween* t) mutable {
                auto* tw = static_cast<Tween*>(t);
                f(tw->Progress(), tw->RawProgress());
            });
        } else if constexpr (std::is_invocable_v<Fn&, float>) {
            tween->Updated().Add([f = Fn(std::forward<F>(f))](ITween* t) mutable {
                f(static_cast<Tween*>(t)->Progress());
            });
        } else {
            static_assert(std::is_invocable_v<Fn&, Tween*>, "unsupported update callback");
            tween->Updated().Add(Wrap<UpdateCallback>(std::forward<F>(f)));
        }
        return *this;
    }
    // No Wrap here: the callable must already fit the list's signature, so one that leaves out the
    // arguments does not compile.
    TweenHandle& AddOnPauseChanged(std::function<PauseStateChangedCallback> f) {
        Target().PauseChanged().Add(std::move(f));
        return *this;
    }
    TweenHandle& AddOnNewLoop(std::function<NewLoopCallback> f) {
        Target().NewLoopStarted().Add(std::move(f));
        return *this;
    }
    // (ITween*), (Tween*) or ().
    template <class F>
    TweenHandle& AddOnComplete(F&& f) {
        Target().Completed().Add(Wrap<CompleteCallback>(std::forward<F>(f)));
        return *this;
    }

  private:
    // Throws on an empty handle, so no set-up call is silently ignored. The returned reference
    // does not keep the tween alive.
    Tween& Target() const {
        Tween* t = GetValue().get();
        if (!t) throw std::runtime_error("The tween handle is empty");
        return *t;
    }
    // A listener of the list's (ITween*) shape from a callback taking (ITween*), (Tween*) or ().
    template <class Sig, class F>
    static std::function<Sig> Wrap(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn&, ITween*>) {
            return std::function<Sig>(std::forward<F>(f));
        } else if constexpr (std::is_invocable_v<Fn&, Tween*>) {
            // The downcast is unchecked and relies on the list passing a Tween, as it belongs to
            // one.
            return [f = Fn(std::forward<F>(f))](ITween* t) mutable { f(static_cast<Tween*>(t)); };
        } else {
            static_assert(std::is_invocable_v<Fn&>, "unsupported callback shape");
            return [f = Fn(std::forward<F>(f))](ITween*) mutable { f(); };
        }
    }
};

}  // namespace brindle::tweening
