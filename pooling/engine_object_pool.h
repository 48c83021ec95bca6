#pragma once
// A pool of engine objects copied from a source object. Pool-aware elements (IPoolElement) are told
// when they are created, handed out, taken back and destroyed, and learn which pool they belong to,
// so they can return themselves. Derived pools decide how an instance is made, shown, hidden and
// destroyed. Instances destroyed behind the pool's back are forgotten, never handed out again.
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/object.h"
#include "engine/core/object_pool.h"
#include "engine/core/template.h"
#include "pooling/pool_config.h"
#include "pooling/pool_element.h"

namespace brindle {

template <class T>
class EngineObjectPool;

// Returned by Get(out value): hands `value` back to its pool when the scope ends.
template <class T>
class PooledObject {
  public:
    PooledObject(EngineObjectPool<T>* pool, T* value) : pool_(pool), value_(value) {}
    PooledObject(const PooledObject&) = delete;
    PooledObject& operator=(const PooledObject&) = delete;
    ~PooledObject() {
        if (pool_ && value_) pool_->Release(value_);
    }

  private:
    EngineObjectPool<T>* pool_;
    T* value_;
};

template <class T>
class EngineObjectPool : public IPool {
    static_assert(std::is_base_of_v<engine::Object, T>, "pools hold engine objects");

  public:
    explicit EngineObjectPool(T* source, PoolConfig config = PoolConfig::Default())
        : objectSource(source),
          underlyingPool(MakeHooks(), config.collectionCheck, config.defaultCapacity,
                         config.maxSize),
          _abstractionSupport(config.abstractionSupport) {}
    ~EngineObjectPool() override = default;
    EngineObjectPool(const EngineObjectPool&) = delete;
    EngineObjectPool& operator=(const EngineObjectPool&) = delete;

    T* Get() {
        underlyingPool.ForgetInactiveIf([](const engine::Ref<T>& r) { return !r.get(); });
        return underlyingPool.Get().get();
    }
    [[nodiscard]] PooledObject<T> Get(T*& value) {
        value = Get();
        return PooledObject<T>(this, value);
    }
    void Release(T* element) {
        if (!element) throw std::invalid_argument("Cannot release a null element to a pool");
        underlyingPool.Release(engine::Ref<T>(element));
    }
    void Release(std::span<T* const> elements) {
        for (T* e : elements) Release(e);
    }
    // Destroys every inactive instance.
    void Clear() { underlyingPool.Clear(); }

    void Release(IPoolElement* element) override {
        T* typed = dynamic_cast<T*>(element);
        if (!typed)
            throw std::invalid_argument("The element does not belong to a pool of this type");
        Release(typed);
    }

    int CountInactive() const { return underlyingPool.CountInactive(); }
    int CountAll() const { return underlyingPool.CountAll(); }
    int CountActive() const { return underlyingPool.CountActive(); }

    T* source() const { return objectSource.get(); }

  protected:
    // A copy of the source (a scene copy for components, a runtime copy for data assets).
    virtual T* CreateObject() {
        T* src = objectSource.get();
        if (!src) throw std::runtime_error("The pool's source object is gone");
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            return engine::Instantiate(src);
        } else if constexpr (std::is_base_of_v<engine::DataAsset, T>) {
            return static_cast<T*>(src->Clone().release());
        } else {
            static_assert(std::is_base_of_v<engine::DataAsset, T>,
                          "derive the pool to say how this object is copied");
            return nullptr;
        }
    }
    virtual void OnGetObject(T*) {}
    virtual void OnReleaseObject(T*) {}
    virtual void DestroyObject(T* element) { engine::Object::Destroy(element); }

    engine::Ref<T> objectSource;
    engine::ObjectPool<engine::Ref<T>> underlyingPool;
    bool _abstractionSupport;

  private:
    IPoolElement* AsElement(T* element) const {
        return _abstractionSupport ? dynamic_cast<IPoolElement*>(element) : nullptr;
    }
    typename engine::ObjectPool<engine::Ref<T>>::Hooks MakeHooks() {
        typename engine::ObjectPool<engine::Ref<T>>::Hooks h;
        h.create = [this] {
            T* made = CreateObject();
            if (!made) throw std::runtime_error("The pool could not create an instance");
            if (IPoolElement* e = AsElement(made)) {
                e->SetPool(this);
                e->OnCreateInPool();
            }
            return engine::Ref<T>(made);
        };
        h.get = [this](engine::Ref<T>& r) {
            T* element = r.get();
            if (IPoolElement* e = AsElement(element)) e->OnGetInPool();
            OnGetObject(element);
        };
        h.release = [this](engine::Ref<T>& r) {
            T* element = r.get();
            if (IPoolElement* e = AsElement(element)) {
                e->SetPool(this);
                e->OnReleaseInPool();
            }
            OnReleaseObject(element);
        };
        h.destroy = [this](engine::Ref<T>& r) {
            T* element = r.get();
            if (!element) return;  // already gone with its scene
            if (IPoolElement* e = AsElement(element)) e->OnDestroyInPool();
            DestroyObject(element);
        };
        return h;
    }
};

}  // namespace brindle
