#pragma once
// What the data model system needs to know about a member's value type: how listeners receive it,
// when two values are equal, whether the save system can store it, and its name in messages and
// save files (the .NET spelling the save format uses).
#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Component;
// Declared by the render layer; the data model system only holds handles to them.
class Sprite;
class Camera;
}  // namespace engine

namespace brindle::mvvm {

// Listeners take small values by value and everything else by const reference.
template <class T>
using ParamOf = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

template <class T>
struct IsEngineObjectRef : std::false_type {};
template <class U>
struct IsEngineObjectRef<engine::Ref<U>> : std::true_type {
    using Target = U;
};

template <class T>
struct IsList : std::false_type {};
template <class U>
struct IsList<std::vector<U>> : std::true_type {
    using Element = U;
};

// The value kinds the save system stores: never an engine object or a curve.
template <class T>
inline constexpr bool kIsSaveableValue =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string>;

// The live engine object behind a handle, without needing the object's full type.
inline engine::Object* LiveObject(engine::ObjectId id) {
    engine::Object* o = engine::Object::Resolve(id);
    return o && !o->destroyRequested() ? o : nullptr;
}

// Value equality: numbers by value with NaN equal to NaN, texts by content, engine objects by
// identity (a destroyed object counts as null), lists item by item.
template <class T>
struct ValueEquality {
    static bool Equals(const T& x, const T& y) {
        if constexpr (std::is_floating_point_v<T>) {
            return x == y || (std::isnan(x) && std::isnan(y));
        } else if constexpr (IsEngineObjectRef<T>::value) {
            return LiveObject(x.id()) == LiveObject(y.id());
        } else if constexpr (IsList<T>::value) {
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!ValueEquality<typename IsList<T>::Element>::Equals(x[i], y[i])) return false;
            return true;
        } else {
            return x == y;
        }
    }
    static size_t Hash(const T& v) {
        if constexpr (std::is_floating_point_v<T>) {
            return std::isnan(v) ? size_t{0x7ff8} : std::hash<T>{}(v == 0 ? T(0) : v);
        } else if constexpr (IsEngineObjectRef<T>::value) {
            engine::Object* o = LiveObject(v.id());
            return o ? std::hash<uint32_t>{}(o->id().index) : 0;
        } else if constexpr (IsList<T>::value) {
            size_t h = v.size();
            for (const auto& e : v)
                h = h * 31 + ValueEquality<typename IsList<T>::Element>::Hash(e);
            return h;
        } else {
            return std::hash<T>{}(v);
        }
    }
};

// Names of engine types for messages, as the registry spells them.
std::string EngineTypeName(const std::type_info& type);
template <class U>
std::string EngineRefTargetName() {
    if constexpr (std::is_same_v<U, engine::Sprite>)
        return "engine.Sprite";
    else if constexpr (std::is_same_v<U, engine::Camera>)
        return "engine.Camera";
    else
        return EngineTypeName(typeid(U));
}

// The .NET name of a value type ("System.Int32",
// "System.Collections.Generic.List`1[System.Int32]").
template <class T>
std::string ValueTypeName() {
    if constexpr (std::is_void_v<T>)
        return "System.Void";
    else if constexpr (std::is_same_v<T, bool>)
        return "System.Boolean";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "System.Int32";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "System.Int64";
    else if constexpr (std::is_same_v<T, float>)
        return "System.Single";
    else if constexpr (std::is_same_v<T, double>)
        return "System.Double";
    else if constexpr (std::is_same_v<T, std::string>)
        return "System.String";
    else if constexpr (IsEngineObjectRef<T>::value)
        return EngineRefTargetName<typename IsEngineObjectRef<T>::Target>();
    else if constexpr (IsList<T>::value)
        return "System.Collections.Generic.List`1[" + ValueTypeName<typename IsList<T>::Element>() +
               "]";
    else
        return EngineTypeName(typeid(T));
}

// A value type as a run-time object: what GetGenericType() answers. Types are the same when their
// C++ types are.
struct ValueType {
    const std::type_info* info = &typeid(void);
    std::string (*name)() = &ValueTypeName<void>;

    template <class T>
    static ValueType Of() {
        return ValueType{&typeid(T), &ValueTypeName<T>};
    }
    std::string Name() const { return name(); }
    bool operator==(const ValueType& o) const { return *info == *o.info; }
    // Whether a reference typed for this type may hold a member of `other`: only the same type,
    // so a reference that passes validation never fails its typed access later.
    bool IsAssignableFrom(const ValueType& other) const { return *this == other; }
};

// The name of the type an untyped value holds ("null" when empty).
std::string UntypedTypeName(const std::any& value);

// The exact-type conversion of untyped values: `value` must hold exactly T.
template <class T>
const T& UnboxExact(const std::any& value);

}  // namespace brindle::mvvm

#include "mvvm/errors.h"

namespace brindle::mvvm {

template <class T>
const T& UnboxExact(const std::any& value) {
    if (const T* v = std::any_cast<T>(&value)) return *v;
    throw InvalidCastError("Unable to cast object of type '" + UntypedTypeName(value) +
                           "' to type '" + ValueTypeName<T>() + "'.");
}

}  // namespace brindle::mvvm
