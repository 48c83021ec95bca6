/*
 * Drives several tweens as one: the engine updates the sequence, and the sequence passes the time
 * on to its members. Members are gathered by the constructor or Append, Push hands the sequence to
 * an engine, and Update then advances either all running members or the current one. When the
 * deciding member has stopped, Update ends the whole sequence through Stop, which also fires the
 * completion callbacks. Dispose blocks further updates and disposes the members.
 */
#include "tweening/tween_sequence.h"

#include <stdexcept>
#include <string>

#include "tweening/tween_engines.h"
#include "tweening/tween_handle.h"
#include "tweening/tweening_util.h"

namespace brindle::tweening {

TweenSequence::TweenSequence(std::vector<std::shared_ptr<Tween>> tweens, SequenceMode mode)
    : _mode(mode), _tweens(std::move(tweens)) {
    // Replays the comparison for each initial member, so the longest index is the same as if they
    // had been appended one by one.
    for (int i = 0; i < Count(); ++i) UpdateLongestTweenIndex(i);
}

TweenSequenceHandle TweenSequence::Create(SequenceMode mode) {
    return TweenSequenceHandle(std::allocate_shared<TweenSequence>(
        PooledAllocator<TweenSequence>(), std::vector<std::shared_ptr<Tween>>{}, mode));
}

TweenSequenceHandle TweenSequence::Create(const std::vector<TweenHandle>& tweens,
                                          SequenceMode mode) {
    std::vector<std::shared_ptr<Tween>> members;
    members.reserve(tweens.size());
    // Copies the shared pointers, so the tweens are co-owned by the handles and the sequence.
    for (const TweenHandle& h : tweens) members.push_back(h.GetValue());
    return TweenSequenceHandle(std::allocate_shared<TweenSequence>(PooledAllocator<TweenSequence>(),
                                                                   std::move(members), mode));
}

TweenSequenceHandle TweenSequence::Create(SequenceMode mode,
                                          std::initializer_list<TweenHandle> tweens) {
    return Create(std::vector<TweenHandle>(tweens), mode);
}

void TweenSequence::Append(TweenHandle& handle) {
    if (pushed_) {
        TweeningUtil::Log("Cannot Append Tween if TweenSequence already pushed.",
                          engine::LogType::Error);
        return;
    }
    _tweens.push_back(handle.GetValue());
    UpdateLongestTweenIndex(Count() - 1);
    // The sequence already holds its own shared pointer, so the handle can give up its ownership
    // without ending the tween.
    handle.DisposeStrongReference();
}

void TweenSequence::UpdateLongestTweenIndex(int index) {
    // The strict comparison keeps the earliest of equal durations: for 2, 5 and 5 the index goes
    // 0, 1 and stays 1. The -1 test comes first because there is no member to compare with yet.
    if (_longestTweenIndex == -1 ||
        At(index)->MaxDuration() > At(_longestTweenIndex)->MaxDuration())
        _longestTweenIndex = index;
}

bool TweenSequence::IsCompleted() const {
    // Needed before the lookups below, which have no element to read in an empty sequence.
    if (_tweens.empty()) return false;
    if (_mode == SequenceMode::Parallel) return At(_longestTweenIndex)->IsCompleted();
    return _tweens.back()->IsCompleted();
}

void TweenSequence::Update(float scaledDelta, float unscaledDelta) {
    if (disposed_ || _tweens.empty()) return;
    // The start callback fires once, on the first update that has members, and before any of them
    // moves.
    if (!_started) {
        _started = true;
        started_.Invoke(this);
    }
    bool done = false;
    if (_mode == SequenceMode::Parallel) {
        for (size_t i = 0; i < _tweens.size(); ++i)
            if (!_tweens[i]->Stopped()) _tweens[i]->Update(scaledDelta, unscaledDelta);
        // The member with the greatest MaxDuration decides the end; others still running at that
        // point are ended by Stop below.
        done = At(_longestTweenIndex)->Stopped();
    } else {
        // The index is -1 until Push sets it to 0, so an update without a push also begins with
        // the first member.
        if (_currentTweenIndex < 0) _currentTweenIndex = 0;
        if (_currentTweenIndex < Count()) {
            Tween* current = At(_currentTweenIndex);
            current->Update(scaledDelta, unscaledDelta);
            // At most one member is updated per call. When member 0 of 3 stops, the index becomes
            // 1 and that member gets its first update on the next call; when member 2 stops, the
            // index stays and the sequence is done.
            if (current->Stopped()) {
                if (_currentTweenIndex + 1 < Count())
                    ++_currentTweenIndex;
                else
                    done = true;
            }
        }
    }
    updated_.Invoke(this);
    // Comes after the update callbacks, so listeners see the last update before the completion.
    if (done) Stop(true);
}

void TweenSequence::Stop(bool invokeCallbacks) {
    if (stopped_) return;
    // Set before the callbacks, so a listener that calls Stop again returns at once instead of
    // completing twice.
    stopped_ = true;
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Tween* m = _tweens[i].get();
        if (m->Stopped()) continue;
        // Members are flagged directly, including those a sequential run has not reached; with
        // callbacks on, each member that was still running reports completion before the sequence
        // does.
        m->set_Stopped(true);
        if (invokeCallbacks) m->Completed().Invoke(m);
    }
    if (invokeCallbacks) completed_.Invoke(this);
}

void TweenSequence::SetPause(bool isPaused) {
    if (paused_ == isPaused) return;
    // Only the sequence's own flag changes, members are not paused one by one; setting the same
    // state again raises no event.
    paused_ = isPaused;
    pauseChanged_.Invoke(this, isPaused);
}

void TweenSequence::ResetValues() {
    for (size_t i = 0; i < _tweens.size(); ++i) _tweens[i]->ResetValues();
}

void TweenSequence::Complete() {
    // Acts on the members alone: the sequence's own stopped flag and completion callbacks are left
    // to Stop.
    for (size_t i = 0; i < _tweens.size(); ++i) _tweens[i]->Complete();
}

void TweenSequence::Push(UpdateType updateType) {
    if (pushed_) throw std::runtime_error("TweenSequence already pushed.");
    if (_tweens.empty()) throw std::runtime_error("TweenSequence cannot start without tweens!");
    _currentTweenIndex = 0;
    // Members are marked as pushed although only the sequence goes to the engine; they get their
    // time from its Update.
    for (auto& t : _tweens) t->set_Pushed(true);
    TweenEngines::GetEngine(updateType).Push(shared_from_this());
    // Set last, so the sequence does not count as pushed if the engine lookup or its Push throws.
    // Append is refused from here on.
    pushed_ = true;
}

std::string TweenSequence::Describe() const {
    return "tween sequence of " + std::to_string(_tweens.size()) +
           (_tweens.size() == 1 ? " tween" : " tweens");
}

void TweenSequence::Dispose() {
    // Update checks this flag first, so disposed members are not updated through the sequence.
    disposed_ = true;
    for (size_t i = 0; i < _tweens.size(); ++i) _tweens[i]->Dispose();
}

}  // namespace brindle::tweening
