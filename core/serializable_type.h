#pragma once
// A stored reference to a type, kept as its full name and its library ("assembly") name and
// resolved through the type registry when asked for. A name that no longer resolves gives null.
#include <string>

#include "engine/core/field_codecs.h"
#include "engine/core/type_registry.h"

namespace brindle {

class SerializableType {
  public:
    SerializableType() = default;
    explicit SerializableType(const engine::TypeInfo* type) { Set(type); }

    // The engine's component, data asset and object base types.
    static SerializableType ComponentType();
    static SerializableType DataAssetType();
    static SerializableType ObjectType();

    // Refers to `t` from now on (null clears the reference).
    SerializableType& Set(const engine::TypeInfo* t);
    template <class T>
    SerializableType& Set() {
        return Set(engine::TypeRegistry::Instance().Of<T>());
    }

    // The referenced type, resolved again after every change of the names; null when it does not
    // resolve.
    const engine::TypeInfo* Get() const;
    operator const engine::TypeInfo*() const { return Get(); }

    const std::string& TypeString() const { return _type; }
    const std::string& AssemblyString() const { return _assembly; }

    void OnBeforeSerialize() const { _isDirty = true; }
    void OnAfterDeserialize() {}

    std::string ToString() const { return "SerializableType asm " + _assembly + " t " + _type; }

    // Stored fields, in this order.
    std::string _type;
    std::string _assembly;

  private:
    mutable const engine::TypeInfo* _cachedType = nullptr;
    mutable bool _isDirty = true;
};

// Editor hints for SerializableType fields (no effect at run time): only types derived from
// `constrainedBaseType` may be chosen; warn when the chosen type changes.
engine::Attribute TypeConstraintAttribute(const engine::TypeInfo* constrainedBaseType);
engine::Attribute ShowTypeChangeWarningAttribute();

}  // namespace brindle

namespace engine {

// Stored as {"_type": .., "_assembly": ..}. Reading or writing marks the cached type stale, as the
// serialisation hooks ask.
template <>
struct FieldCodec<brindle::SerializableType> {
    static bool Read(const Json& j, brindle::SerializableType& v, ReadContext& ctx);
    static Json Write(const brindle::SerializableType& v, WriteContext& ctx);
    static void Copy(brindle::SerializableType& dst, const brindle::SerializableType& src) {
        dst = src;
    }
    static void Remap(brindle::SerializableType&, const ObjectRemap&) {}
};

}  // namespace engine
