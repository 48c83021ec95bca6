#pragma once
// A scope that creates a tween and pushes it when the scope ends: create, add modules and
// callbacks through the handle it hands out, and the tween starts at the closing brace.
#include "tweening/tween_handle.h"

namespace brindle::tweening {

class TweenConstructor {
  public:
    TweenConstructor(const BaseTweenData& data, TweenHandle& tween, UpdateType updateType);
    TweenConstructor(float duration, TweenHandle& tween, UpdateType updateType);
    TweenConstructor(float duration, float delay, TweenHandle& tween, UpdateType updateType);
    // Adopts an existing handle.
    TweenConstructor(UpdateType updateType, const TweenHandle& in, TweenHandle& out);
    ~TweenConstructor();
    TweenConstructor(const TweenConstructor&) = delete;
    TweenConstructor& operator=(const TweenConstructor&) = delete;

    // Pushes the tween (once; the destructor does it when nobody did).
    void Dispose();

  private:
    TweenHandle _tweenHandle;
    UpdateType _typeUpdate;
    bool disposed_ = false;
};

}  // namespace brindle::tweening
