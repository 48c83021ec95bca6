#pragma once
// A base for classes stored inside save data whose fields take declared defaults before the stored
// members are filled in, so that files written before a field existed read back with a sensible
// value. Defaults are declared as field attributes in the type's registration:
//
//   reg.Register<Upgrade, AdaptableClass>("game.Upgrade", "game").Attr("Serializable")
//       .Field("level", &Upgrade::level, {AdaptedValueAttribute(1)})
//       .Field("cap", &Upgrade::cap)
//       .Method("DefaultCap", &Upgrade::DefaultCap, {AdaptedValueProviderAttribute("cap")});
#include <any>
#include <cstdint>
#include <string>

#include "engine/core/type_registry.h"

namespace brindle::saving {

inline constexpr const char* kAdaptedValue = "AdaptedValue";
inline constexpr const char* kAdaptedValueProvider = "AdaptedValueProvider";

// The default for a field; value types are stored boxed.
engine::Attribute AdaptedValueAttribute(bool value);
engine::Attribute AdaptedValueAttribute(int32_t value);
engine::Attribute AdaptedValueAttribute(float value);
engine::Attribute AdaptedValueAttribute(std::string value);
engine::Attribute AdaptedValueAttribute(const char* value);
engine::Attribute AdaptedValueAttribute(std::any value);
// On a field, method or property: its value goes into the public field `targetFieldName`.
engine::Attribute AdaptedValueProviderAttribute(std::string targetFieldName);

class AdaptableClass {
  public:
    virtual ~AdaptableClass() = default;

    // Runs when the serializer starts reading an instance, before the stored members are set.
    void SetDefaultValue();

    enum class MemberKind { Field, Method, Property };
    struct Member {
        MemberKind kind;
        const void* info;  // FieldInfo, MethodInfo or PropertyInfo
    };
    std::any GetValueFromValueProvider(const Member& member);

  private:
    const engine::TypeInfo& Type() const;
    void* Self() { return dynamic_cast<void*>(this); }
};

// Field values as untyped values, for the field types save data can hold (bool, 32/64-bit
// integers, floats, doubles, strings, vectors, rotations and untyped values).
std::any ReadFieldValue(const engine::FieldInfo& field, const void* fieldAddress);
// Sets the field; an argument error when `value` is not of the field's type.
void WriteFieldValue(const engine::FieldInfo& field, void* fieldAddress, const std::any& value);
bool IsStorableField(const engine::FieldInfo& field);

}  // namespace brindle::saving
