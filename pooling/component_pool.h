#pragma once
// Pools of components. Each instance is a copy of the source component's whole scene object, kept
// under the pool's parent object while it waits; it is switched on when handed out and switched
// off (and, unless asked otherwise, moved back under the parent) when it comes back. The record
// pool also remembers what it has handed out, so that everything can be taken back at once.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "pooling/engine_object_pool.h"
#include "pooling/pool_parent_provider.h"

namespace brindle {

template <class T = engine::Component>
class ComponentPool : public EngineObjectPool<T> {
    static_assert(std::is_base_of_v<engine::Component, T>, "component pools hold components");

  public:
    // A null parent gets a parent object of its own, named after the source.
    ComponentPool(T* source, engine::Transform* parent, PoolConfig config = PoolConfig::Default())
        : EngineObjectPool<T>(source, config),
          _parent(parent ? parent : PoolParentProvider::GetParent(SourceName(source))) {}

    engine::Transform* Parent() const { return _parent.get(); }
    bool SetParentOnRelease = true;

  protected:
    T* CreateObject() override {
        T* src = this->objectSource.get();
        if (!src) throw std::runtime_error("The pool's source object is gone");
        engine::Transform* parent = _parent.get();
        return engine::Instantiate(src, parent ? parent->sceneObject() : nullptr);
    }
    void OnGetObject(T* element) override { element->sceneObject()->SetActive(true); }
    void OnReleaseObject(T* element) override {
        engine::SceneObject* o = element->sceneObject();
        o->SetActive(false);
        if (!SetParentOnRelease) return;
        if (engine::Transform* parent = _parent.get())
            if (o->parent() != parent->sceneObject()) o->SetParent(parent->sceneObject());
    }
    void DestroyObject(T* element) override { engine::Object::Destroy(element->sceneObject()); }

    engine::Ref<engine::Transform> _parent;

  private:
    static std::string SourceName(T* source) {
        return source && source->sceneObject() ? source->sceneObject()->name() : std::string();
    }
};

template <class T = engine::Component>
class ComponentRecordPool : public ComponentPool<T> {
  public:
    ComponentRecordPool(T* source, engine::Transform* parent,
                        PoolConfig config = PoolConfig::Default())
        : ComponentPool<T>(source, parent, config) {
        _activeElements.reserve(static_cast<size_t>(std::max(config.defaultCapacity, 0)));
    }
    ~ComponentRecordPool() override {
        if (!_activeElements.empty())
            engine::Log::Error("Active elements in " + ToString() + " were not released!");
    }

    const std::vector<engine::Ref<T>>& ActiveElements() const { return _activeElements; }

    // Hands every recorded element back to the pool, as if each had been released.
    void ReleaseAll() {
        std::vector<engine::Ref<T>> handedOut;
        handedOut.swap(_activeElements);
        for (const engine::Ref<T>& r : handedOut)
            if (T* element = r.get())
                this->Release(element);
            else
                this->underlyingPool.ForgetActive();
        handedOut.clear();
        _activeElements.swap(handedOut);  // keep the storage
    }
    // Destroys the recorded elements and every inactive one.
    void Clear() {
        for (const engine::Ref<T>& r : _activeElements) {
            if (T* element = r.get()) ComponentPool<T>::DestroyObject(element);
            this->underlyingPool.ForgetActive();
        }
        _activeElements.clear();
        EngineObjectPool<T>::Clear();
    }

    std::string ToString() const {
        const T* src = this->objectSource.get();
        return "ComponentRecordPool(" +
               (src && src->sceneObject() ? src->sceneObject()->name() : std::string("?")) + ")";
    }

  protected:
    void OnGetObject(T* element) override {
        _activeElements.emplace_back(element);
        ComponentPool<T>::OnGetObject(element);
    }
    void OnReleaseObject(T* element) override {
        Forget(element);
        ComponentPool<T>::OnReleaseObject(element);
    }
    void DestroyObject(T* element) override {
        Forget(element);
        ComponentPool<T>::DestroyObject(element);
    }

  private:
    void Forget(T* element) {
        auto it =
            std::find(_activeElements.begin(), _activeElements.end(), engine::Ref<T>(element));
        if (it != _activeElements.end()) _activeElements.erase(it);
    }

    std::vector<engine::Ref<T>> _activeElements;
};

}  // namespace brindle
