#pragma once
// The two sides of pool awareness: a pool that takes elements back, and an element that is told
// when its pool creates, hands out, takes back and destroys it.
namespace brindle {

class IPoolElement;

class IPool {
  public:
    virtual ~IPool() = default;
    virtual void Release(IPoolElement* element) = 0;
};

class IPoolElement {
  public:
    virtual ~IPoolElement() = default;
    virtual IPool* Pool() const = 0;
    virtual void SetPool(IPool* pool) = 0;
    virtual void OnCreateInPool() = 0;
    virtual void OnGetInPool() = 0;
    virtual void OnReleaseInPool() = 0;
    virtual void OnDestroyInPool() = 0;
};

}  // namespace brindle
