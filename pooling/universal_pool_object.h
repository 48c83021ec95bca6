#pragma once
// A pool object whose element type is chosen in the content: the template's first component of
// that type is the pool's source. Elements are taken and returned as any type the target type is
// or derives from; asking for another type is refused with a message naming both.
#include <memory>
#include <string>
#include <typeinfo>

#include "core/serializable_type.h"
#include "engine/core/type_registry.h"
#include "pooling/pool_object.h"

namespace brindle {

class UniversalPoolObject : public PoolObject<> {
  public:
    void Init() override;
    const engine::TypeInfo* GetTargetType() const override { return _targetType; }
    void OnLoaded() override;

    // The one rule shared with the pool references: the target type is T or derives from T.
    template <class T>
    static bool Accepts(const engine::TypeInfo* target) {
        const engine::TypeInfo* requested = engine::TypeRegistry::Instance().Of<T>();
        return target && requested && target->IsA(requested);
    }

    template <class T>
    T* Get() {
        CheckRequested<T>();
        return dynamic_cast<T*>(Pool().Get());
    }
    template <class T>
    void Release(T* element) {
        CheckRequested<T>();
        Pool().Release(element);
    }

    ComponentPool<>* pool() const { return _pool.get(); }

    // Stored fields.
    SerializableType _serializedTargetType = SerializableType::ComponentType();
    engine::Ref<engine::Template> _elementTemplate;
    PoolConfig _config = PoolConfig::Default();

  private:
    template <class T>
    void CheckRequested() const {
        if (Accepts<T>(_targetType)) return;
        const engine::TypeInfo* requested = engine::TypeRegistry::Instance().Of<T>();
        ThrowInvalidRequest(requested ? requested->fullName() : std::string(typeid(T).name()));
    }
    [[noreturn]] void ThrowInvalidRequest(const std::string& requested) const;
    ComponentPool<>& Pool();

    const engine::TypeInfo* _targetType = nullptr;
    std::unique_ptr<ComponentPool<>> _pool;
};

}  // namespace brindle
