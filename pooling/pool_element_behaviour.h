#pragma once
// A component that knows its pool: the pool sets it when it makes or takes back the component, and
// ReturnToPool hands the component back. The pool callbacks do nothing unless overridden.
#include "engine/core/component.h"
#include "pooling/pool_element.h"

namespace brindle {

class PoolElementBehaviour : public engine::Component, public IPoolElement {
  public:
    IPool* Pool() const override { return _pool; }
    void SetPool(IPool* pool) override { _pool = pool; }

    void OnCreateInPool() override {}
    void OnGetInPool() override {}
    void OnReleaseInPool() override {}
    void OnDestroyInPool() override {}

    // Releases this element to its pool, if it has one.
    virtual void ReturnToPool() {
        if (_pool) _pool->Release(this);
    }

  private:
    IPool* _pool = nullptr;
};

}  // namespace brindle
