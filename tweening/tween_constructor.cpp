/*
 * Creates a tween, or adopts an existing handle, and gives the caller a copy of that handle to set
 * up while the object lives. The push waits for Dispose or the destructor, whichever comes first,
 * so modules and callbacks added in between are in place before an engine takes the tween.
 */
#include "tweening/tween_constructor.h"

#include <exception>

#include "tweening/tweening_util.h"

namespace brindle::tweening {

TweenConstructor::TweenConstructor(const BaseTweenData& data, TweenHandle& tween,
                                   UpdateType updateType)
    : _tweenHandle(Tween::Create(data)), _typeUpdate(updateType) {
    tween = _tweenHandle;
}

TweenConstructor::TweenConstructor(float duration, TweenHandle& tween, UpdateType updateType)
    : _tweenHandle(Tween::Create(duration)), _typeUpdate(updateType) {
    tween = _tweenHandle;
}

TweenConstructor::TweenConstructor(float duration, float delay, TweenHandle& tween,
                                   UpdateType updateType)
    : _tweenHandle(Tween::Create(duration, delay)), _typeUpdate(updateType) {
    tween = _tweenHandle;
}

TweenConstructor::TweenConstructor(UpdateType updateType, const TweenHandle& in, TweenHandle& out)
    : _tweenHandle(in), _typeUpdate(updateType) {
    out = _tweenHandle;
}

void TweenConstructor::Dispose() {
    if (disposed_) return;
    // Set before the push: if Push throws out of an explicit Dispose, the destructor returns early
    // and does not try it again.
    disposed_ = true;
    _tweenHandle.Push(_typeUpdate);
}

TweenConstructor::~TweenConstructor() {
    if (disposed_) return;
    // A destructor must not throw: a failed push (a handle pushed elsewhere already) is logged.
    try {
        Dispose();
    } catch (const std::exception& e) {
        TweeningUtil::Log(e.what(), engine::LogType::Exception);
    }
}

}  // namespace brindle::tweening
