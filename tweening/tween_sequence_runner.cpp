/*
 * Plays a list of tween descriptions as one sequence. Init makes one module cache per description
 * of the selected source, and Build walks the same list again, pairing description i with cache i
 * and appending the result. That shared index is the rule to keep: both passes must see the same
 * list in the same order, so a changed list needs another Init before the next play.
 */
#include "tweening/tween_sequence_runner.h"

#include <stdexcept>
#include <string>

#include "tweening/tween_handle.h"

namespace brindle::tweening {

namespace {
// Marked noreturn because Build's switch relies on it to leave the function for an unknown source.
[[noreturn]] void UnknownSource(TweenSequenceRunner::TweenSourceType t) {
    throw std::out_of_range("TweenSequenceRunner: unknown tween source type " +
                            std::to_string(static_cast<int>(t)));
}
}  // namespace

void TweenSequenceRunner::Init() {
    TweenRunnerBase::Init();
    switch (_tweenSourceType) {
        case TweenSourceType::InlineTween:
            _tweenModuelsCache = TweenModulesCache::FromSequence(_inlineTweens);
            break;
        case TweenSourceType::SequenceObject:
            // A missing object empties the cache instead of throwing, so creation succeeds and the
            // error appears when a tween is built.
            if (const TweenSequenceObject* o = _tweenSequenceObject.get())
                _tweenModuelsCache = TweenModulesCache::FromSequence(o->_inlineTweens);
            else
                _tweenModuelsCache.clear();
            break;
        case TweenSourceType::TweenObjects: {
            std::vector<const TweenObject*> objects;
            // Missing objects are kept as null entries; leaving them out would shift the caches of
            // all later objects.
            for (const auto& r : _tweenObjects) objects.push_back(r.get());
            _tweenModuelsCache = TweenModulesCache::FromSequence(objects);
            break;
        }
    }
}

TweenSequenceHandle TweenSequenceRunner::Build() {
    const TweenSequenceObject* sequenceObject = _tweenSequenceObject.get();
    const bool fromSequenceObject = _tweenSourceType == TweenSourceType::SequenceObject;
    // Checked before the mode is read from the object and before any tween is made, which makes
    // the later dereferences valid for this source.
    if (fromSequenceObject && !sequenceObject)
        throw std::runtime_error("TweenSequenceRunner '" + name() +
                                 "': the tween sequence object is missing or destroyed");
    TweenSequenceHandle sequence =
        TweenSequence::Create(fromSequenceObject ? sequenceObject->_sequenceMode : _sequenceMode);

    // Each description in order; those not enabled in sequence are skipped.
    auto add = [&](size_t i, const InlineTween& description) {
        // The index i counts descriptions, not sequence members. With three descriptions and the
        // middle one disabled, caches 0 and 2 are used and become members 0 and 1.
        if (!description._enabledInSequence) return;
        // Timing comes from the live description and modules from the cache. The checked at()
        // throws if the list has grown since Init instead of reading past the caches.
        TweenHandle tween =
            _tweenModuelsCache.at(i).CreateTween(description._baseData, _blackboard);
        // Append moves ownership into the sequence, so the local handle can go out of scope
        // without ending the tween.
        sequence.Append(tween);
    };
    switch (_tweenSourceType) {
        case TweenSourceType::InlineTween:
            for (size_t i = 0; i < _inlineTweens.size(); ++i) add(i, _inlineTweens[i]);
            break;
        case TweenSourceType::SequenceObject:
            for (size_t i = 0; i < sequenceObject->_inlineTweens.size(); ++i)
                add(i, sequenceObject->_inlineTweens[i]);
            break;
        case TweenSourceType::TweenObjects:
            for (size_t i = 0; i < _tweenObjects.size(); ++i) {
                const TweenObject* o = _tweenObjects[i].get();
                // One missing object fails the whole build rather than being skipped, since its
                // enabled flag cannot be read.
                if (!o)
                    throw std::runtime_error("TweenSequenceRunner '" + name() + "': tween object " +
                                             std::to_string(i) + " is missing or destroyed");
                add(i, o->_inlineTween);
            }
            break;
        default:
            UnknownSource(_tweenSourceType);
    }
    return sequence;
}

std::unique_ptr<ITweenHandle> TweenSequenceRunner::ConstructTween() {
    return std::make_unique<TweenSequenceHandle>(Build());
}

// When every description is disabled, Build returns an empty sequence, which TweenSequence::Push
// refuses with an exception; the play callback then does not fire.
void TweenSequenceRunner::Run_Internal() {
    _tweenSequenceHandle = Build();
    // This shared pointer keeps the sequence alive through the play callback, even if a listener
    // replaces the stored handle.
    std::shared_ptr<TweenSequence> sequence = _tweenSequenceHandle.GetValue();
    // Connects the events of the sequence itself, not of its members, so completion is reported
    // once for the whole run.
    SubscribeCommon(*sequence, sequence->PauseChanged());
    _tweenSequenceHandle.Push(_updateType);
    _playCallback.Invoke(sequence.get());
}

}  // namespace brindle::tweening
