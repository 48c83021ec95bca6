#pragma once
// An instance of a registered value type held as a save value (a static container value, an
// AdaptableClass in save data). Only types registered with the "Serializable" attribute are read
// back from files; the file names the type, the registry decides whether it may be made.
#include <memory>
#include <typeindex>

#include "engine/core/type_registry.h"

namespace brindle::saving {

inline constexpr const char* kSerializableAttribute = "Serializable";

struct StoredObject {
    const engine::TypeInfo* type = nullptr;
    std::shared_ptr<void> instance;  // a T, T being `type`

    template <class T>
    static StoredObject Of(T value) {
        const engine::TypeInfo* t = engine::TypeOf<T>();
        if (!t) throw std::invalid_argument("StoredObject: the type is not registered");
        return {t, std::make_shared<T>(std::move(value))};
    }
    template <class T>
    const T* As() const {
        if (!type || !instance || type->cppType() != std::type_index(typeid(T))) return nullptr;
        return static_cast<const T*>(instance.get());
    }
};

}  // namespace brindle::saving
