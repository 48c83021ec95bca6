/*
 * Plays a single tween from cached module templates plus timing data that is read afresh at each
 * play. Init fills the cache for the selected source, Build combines it with the matching timing
 * and the blackboard, and Run_Internal subscribes the callbacks and pushes the result.
 * ConstructTween shares Build but neither subscribes, pushes nor touches the stored handle.
 */
#include "tweening/tween_runner.h"

#include <stdexcept>

namespace brindle::tweening {

void TweenRunner::Init() {
    TweenRunnerBase::Init();
    if (_tweenSource == TweenSourceType::InlineTween)
        _tweenModulesCache = TweenModulesCache(_inlineTween);
    else if (_tweenSource == TweenSourceType::TweenObject)
        _tweenModulesCache = TweenModulesCache(_tweenObject.get());
}

TweenHandle TweenRunner::Build() {
    switch (_tweenSource) {
        case TweenSourceType::InlineTween:
            return _tweenModulesCache.CreateTween(_inlineTween._baseData, _blackboard);
        case TweenSourceType::TweenObject: {
            // With the override set the tween object is not read here, so a missing object does
            // not throw on this path; the modules come from the cache made by Init.
            if (_overrideBaseData) return _tweenModulesCache.CreateTween(_baseData, _blackboard);
            const TweenObject* o = _tweenObject.get();
            if (!o)
                throw std::runtime_error("TweenRunner '" + name() +
                                         "': the tween object is missing or destroyed");
            return _tweenModulesCache.CreateTween(o->_inlineTween._baseData, _blackboard);
        }
    }
    // Reached when the stored value matches neither enumerator, for example a cast from 7.
    throw std::out_of_range("TweenRunner: unknown tween source type " +
                            std::to_string(static_cast<int>(_tweenSource)));
}

std::unique_ptr<ITweenHandle> TweenRunner::ConstructTween() {
    return std::make_unique<TweenHandle>(Build());
}

// If Build throws, the assignment does not happen and the handle of the previous play stays in
// place.
void TweenRunner::Run_Internal() {
    // A tween played earlier is not stopped here: the runner keeps only the newest handle.
    _tweenHandle = Build();
    std::shared_ptr<Tween> tween = _tweenHandle.GetValue();
    // Listeners are attached before the push, so they are in place by the time an engine updates
    // the tween.
    SubscribeCommon(*tween, tween->PauseChanged());
    const engine::Ref<TweenRunnerBase> self(this);
    // The downcast holds because the reference was made from this TweenRunner; it reads as null
    // once the runner is gone.
    tween->NewLoopStarted().Add([self](ITween* t) {
        if (auto* r = static_cast<TweenRunner*>(self.get())) r->_newLoopCallback.Invoke(t);
    });
    _tweenHandle.Push(_updateType);
    _playCallback.Invoke(tween.get());
}

}  // namespace brindle::tweening
