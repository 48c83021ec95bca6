#pragma once
// Data assets that describe a pool: a template and a configuration. Init, run at start-up for the
// pool objects the pooling settings list, builds the pool; its instances are copies of the
// template, kept under a parent object named after the template under "pools_v2". The template is
// built once, switched off, as the source every instance is copied from.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"
#include "pooling/component_pool.h"
#include "pooling/pool_config.h"
#include "pooling/poolable_particle.h"

namespace brindle {

namespace pooling_detail {
// The template built once under a switched-off holder beneath "pools_v2"; null when the template
// is missing or cannot be built.
engine::SceneObject* BuildTemplateSource(const engine::Template* tmpl);
// The first component of `root`'s tree that is a `type`, switched-off objects included.
engine::Component* FindComponentOfType(engine::SceneObject* root, const engine::TypeInfo* type);
[[noreturn]] void ThrowMissingTemplate();
[[noreturn]] void ThrowNotInitialised(const std::string& asset);
}  // namespace pooling_detail

template <class T = void>
class PoolObject;

template <>
class PoolObject<void> : public engine::DataAsset {
  public:
    virtual void Init() = 0;
    virtual const engine::TypeInfo* GetTargetType() const = 0;
};

template <class T>
class PoolObject : public PoolObject<void> {
  public:
    engine::Template* elementTemplate() const { return _elementTemplate.get(); }
    const PoolConfig& config() const { return _config; }
    ComponentPool<T>* pool() const { return _pool.get(); }

    void Init() override {
        engine::SceneObject* source = pooling_detail::BuildTemplateSource(_elementTemplate.get());
        T* element = source ? source->GetComponentInChildren<T>(true) : nullptr;
        if (!element) pooling_detail::ThrowMissingTemplate();
        engine::Transform* parent = PoolParentProvider::GetParent(source->name());
        _pool = std::make_unique<ComponentPool<T>>(element, parent, _config);
    }
    const engine::TypeInfo* GetTargetType() const override {
        return engine::TypeRegistry::Instance().Of<T>();
    }

    T* Get() { return Pool().Get(); }
    void Release(T* element) { Pool().Release(element); }

    // Stored fields.
    engine::Ref<engine::Template> _elementTemplate;
    PoolConfig _config = PoolConfig::Default();

  private:
    ComponentPool<T>& Pool() {
        if (!_pool) pooling_detail::ThrowNotInitialised(name());
        return *_pool;
    }
    std::unique_ptr<ComponentPool<T>> _pool;
};

// A pool of any component: the template's first component.
class ComponentPoolObject : public PoolObject<engine::Component> {};
// A pool of particle effects that return themselves when they finish.
class ParticlePoolObject : public PoolObject<PoolableParticle> {};

}  // namespace brindle
