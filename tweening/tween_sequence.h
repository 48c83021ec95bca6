/*
 * Declares the sequence and the handle through which callers build and observe it. Create returns
 * a handle, Append moves further tweens in until the sequence is pushed, and from then on the
 * member list is fixed. The sequence shares ownership of its members and tracks two positions: the
 * current one for sequential play and the longest one for parallel play.
 */
#pragma once
// Several tweens played one after another (Sequential) or side by side (Parallel) as one ITween.
#include <initializer_list>
#include <memory>
#include <vector>

#include "tweening/handle.h"
#include "tweening/loop_type.h"
#include "tweening/tween.h"

namespace brindle::tweening {

class TweenHandle;
class TweenSequenceHandle;

class TweenSequence final : public ITween {
  public:
    static constexpr SequenceMode SEQUENCE_MODE = SequenceMode::Sequential;

    // Public so that allocate_shared can construct it. Use Create instead, because Push calls
    // shared_from_this and needs an instance owned by a shared pointer.
    TweenSequence(std::vector<std::shared_ptr<Tween>> tweens, SequenceMode mode);
    ~TweenSequence() override = default;

    static TweenSequenceHandle Create(SequenceMode mode);
    // The handles keep their ownership of their tweens.
    static TweenSequenceHandle Create(const std::vector<TweenHandle>& tweens, SequenceMode mode);
    // Copies the list into a vector and forwards to the overload above, with the same ownership.
    static TweenSequenceHandle Create(SequenceMode mode, std::initializer_list<TweenHandle> tweens);

    TweenCallbackList<StartCallback>& Started() override { return started_; }
    TweenCallbackList<CompleteCallback>& Completed() override { return completed_; }
    TweenCallbackList<UpdateCallback>& Updated() override { return updated_; }
    // Gives listeners the new state as well as the sequence; it fires on real changes only.
    TweenCallbackList<PauseStateChangedCallback>& PauseChanged() { return pauseChanged_; }

    // Takes the handle's tween as the next member; the sequence owns it from now on.
    void Append(TweenHandle& handle);

    SequenceMode mode() const { return _mode; }
    int Count() const { return static_cast<int>(_tweens.size()); }
    // No range check: i must be from 0 to Count() - 1. The raw pointer is valid while the sequence
    // or another owner keeps the tween.
    Tween* At(int i) const { return _tweens[static_cast<size_t>(i)].get(); }
    // -1 before the first push or update. In parallel mode it does not advance.
    int currentTweenIndex() const { return _currentTweenIndex; }
    // -1 while the sequence is empty, otherwise the first member with the greatest MaxDuration.
    int longestTweenIndex() const { return _longestTweenIndex; }

    // False for an empty sequence; otherwise the answer of the longest member in parallel mode and
    // of the last member in sequential mode.
    bool IsCompleted() const override;
    void Update(float scaledDelta, float unscaledDelta) override;
    void SetPause(bool isPaused) override;
    void Stop(bool invokeCallbacks) override;
    void ResetValues() override;
    void Complete() override;
    void Push(UpdateType updateType) override;
    void Dispose() override;
    std::string Describe() const override;

  private:
    // Must run once for each added member, in order, since it compares the new one only with the
    // longest so far.
    void UpdateLongestTweenIndex(int index);

    SequenceMode _mode;
    std::vector<std::shared_ptr<Tween>> _tweens;
    int _currentTweenIndex = -1;
    int _longestTweenIndex = -1;
    // Not to be confused with started_ below: this flag keeps that callback list from firing on
    // every update.
    bool _started = false;
    TweenCallbackList<StartCallback> started_;
    TweenCallbackList<CompleteCallback> completed_;
    TweenCallbackList<UpdateCallback> updated_;
    TweenCallbackList<PauseStateChangedCallback> pauseChanged_;
};

// Adds sequence building and chainable callback registration to the common handle.
class TweenSequenceHandle : public ITweenHandleOf<TweenSequence> {
  public:
    using ITweenHandleOf<TweenSequence>::ITweenHandleOf;
    TweenSequenceHandle() = default;
    static TweenSequenceHandle Empty() { return TweenSequenceHandle(); }

    // On success the passed handle gives up its ownership. If the sequence was already pushed, an
    // error is logged and the handle keeps its tween.
    void Append(TweenHandle& tweenReference) { Target().Append(tweenReference); }

    // (ITween*) or ().
    template <class F>
    TweenSequenceHandle& AddOnUpdate(F&& f) {
        Target().Updated().Add(Wrap(std::forward<F>(f)));
        return *this;
    }
    template <class F>
    TweenSequenceHandle& AddOnComplete(F&& f) {
        Target().Completed().Add(Wrap(std::forward<F>(f)));
        return *this;
    }

  private:
    // Turns an empty handle into an exception instead of a null dereference, for the members that
    // go through it.
    TweenSequence& Target() const {
        TweenSequence* s = GetValue().get();
        if (!s) throw std::runtime_error("The tween sequence handle is empty");
        return *s;
    }
    template <class F>
    static std::function<void(ITween*)> Wrap(F&& f) {
        using Fn = std::decay_t<F>;
        // A callable that accepts the tween is stored as it is; this test comes first, so one
        // callable both ways receives the tween.
        if constexpr (std::is_invocable_v<Fn&, ITween*>) {
            return std::function<void(ITween*)>(std::forward<F>(f));
        } else {
            // The callable is stored by value, so it outlives the caller's copy, and mutable lets
            // a callable with changing state run. The tween argument is ignored.
            return [f = Fn(std::forward<F>(f))](ITween*) mutable { f(); };
        }
    }
};

}  // namespace brindle::tweening
