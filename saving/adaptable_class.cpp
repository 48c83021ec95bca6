/*
 * Applies the defaults a registered type declares to an instance, and moves field values between
 * typed storage and std::any. SetDefaultValue finds the TypeInfo of the object's dynamic type,
 * writes the constant defaults with WriteFieldValue, then reads each provider member through
 * GetValueFromValueProvider and writes the result into the field it names. The attribute factories
 * build the records that pass looks for. A type has to be registered before its defaults can be
 * applied.
 */
#include "saving/adaptable_class.h"

#include <stdexcept>

#include "engine/core/math.h"
#include "mvvm/errors.h"

namespace brindle::saving {
namespace {

template <class F>
bool Is(const engine::FieldInfo& f) {
    return f.type == std::type_index(typeid(F));
}

template <class... F>
struct FieldTypes {
    static bool Storable(const engine::FieldInfo& f) { return (Is<F>(f) || ...); }
    static std::any Read(const engine::FieldInfo& f, const void* p) {
        // Each assignment is paired with true so that the fold stops at the first matching type.
        // The result stays empty when none matches, which ReadFieldValue rules out by checking
        // Storable first.
        std::any out;
        ((Is<F>(f) ? (out = *static_cast<const F*>(p), true) : false) || ...);
        return out;
    }
    static bool Write(const engine::FieldInfo& f, void* p, const std::any& v) {
        return ((Is<F>(f) ? (Assign<F>(p, v), true) : false) || ...);
    }
    template <class T>
    static void Assign(void* p, const std::any& v) {
        // any_cast does not convert: an int32_t 1 is refused by a float or int64_t field, and an
        // empty value is refused by every type in the list.
        if (const T* t = std::any_cast<T>(&v)) {
            *static_cast<T*>(p) = *t;
            return;
        }
        throw std::invalid_argument("a value of another type cannot be stored in this field");
    }
};
using Storable = FieldTypes<bool, int32_t, int64_t, float, double, std::string, engine::Vector3,
                            engine::Vector3Int, engine::Quaternion>;

}  // namespace

engine::Attribute AdaptedValueAttribute(bool value) {
    return engine::Attribute::WithValue(kAdaptedValue, value);
}
engine::Attribute AdaptedValueAttribute(int32_t value) {
    return engine::Attribute::WithValue(kAdaptedValue, value);
}
engine::Attribute AdaptedValueAttribute(float value) {
    return engine::Attribute::WithValue(kAdaptedValue, value);
}
engine::Attribute AdaptedValueAttribute(std::string value) {
    return engine::Attribute::WithValue(kAdaptedValue, std::move(value));
}
// Without this overload a string literal would pick the bool one, because pointer to bool is a
// built-in conversion and beats the one to std::string.
engine::Attribute AdaptedValueAttribute(const char* value) {
    return AdaptedValueAttribute(std::string(value));
}
// An int64_t or double default has to be wrapped in std::any by the caller: a bare one converts
// equally well to bool, int32_t and float, so the call would be ambiguous.
engine::Attribute AdaptedValueAttribute(std::any value) {
    return engine::Attribute(kAdaptedValue, {engine::AttributeArg("value", std::move(value))});
}
engine::Attribute AdaptedValueProviderAttribute(std::string targetFieldName) {
    return engine::Attribute(kAdaptedValueProvider, {{"targetFieldName", targetFieldName}});
}

bool IsStorableField(const engine::FieldInfo& field) {
    return Is<std::any>(field) || Storable::Storable(field);
}

std::any ReadFieldValue(const engine::FieldInfo& field, const void* fieldAddress) {
    if (Is<std::any>(field)) return *static_cast<const std::any*>(fieldAddress);
    if (!Storable::Storable(field))
        throw std::invalid_argument("field '" + field.name +
                                    "' is of a type save data cannot hold");
    return Storable::Read(field, fieldAddress);
}

void WriteFieldValue(const engine::FieldInfo& field, void* fieldAddress, const std::any& value) {
    if (Is<std::any>(field)) {
        *static_cast<std::any*>(fieldAddress) = value;
        return;
    }
    try {
        if (!Storable::Write(field, fieldAddress, value))
            throw std::invalid_argument("it is of a type save data cannot hold");
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument("field '" + field.name + "': " + e.what());
    }
}

// typeid(*this) names the dynamic type, so a call made from a base class constructor would look up
// that base instead of the final class.
const engine::TypeInfo& AdaptableClass::Type() const {
    const engine::TypeInfo* t =
        engine::TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
    if (!t) throw std::runtime_error("AdaptableClass: the instance's type is not registered");
    return *t;
}

void AdaptableClass::SetDefaultValue() {
    const engine::TypeInfo& type = Type();
    void* self = Self();
    for (const engine::FieldInfo* f : type.fields()) {
        const engine::Attribute* a = f->attribute(kAdaptedValue);
        if (!a) continue;
        const std::any* value = a->Find("value");
        // An attribute without a "value" argument empties a std::any field and is an argument
        // error for a field of any other type.
        WriteFieldValue(*f, f->AddressIn(type.FieldOwner(*f, self)), value ? *value : std::any());
    }
    auto provide = [&](const engine::Attributes& attributes, const Member& member) {
        const engine::Attribute* a = engine::FindAttribute(attributes, kAdaptedValueProvider);
        if (!a) return;
        const engine::FieldInfo* target = type.FindField(a->GetString("targetFieldName"));
        if (!target)
            throw mvvm::NullReferenceError("Object reference not set to an instance of an object");
        const std::any value = GetValueFromValueProvider(member);
        WriteFieldValue(*target, target->AddressIn(type.FieldOwner(*target, self)), value);
    };
    // Providers run after the constants, so they can read fields that already hold their defaults,
    // and they win over a constant on the same field: constant 5 and a provider returning 10 leave
    // 10. Among providers of one target the last wins, in the order fields, methods, properties.
    for (const engine::FieldInfo* f : type.fields()) provide(f->attributes, {MemberKind::Field, f});
    for (const engine::MethodInfo* m : type.methods())
        provide(m->attributes, {MemberKind::Method, m});
    for (const engine::PropertyInfo* p : type.properties())
        provide(p->attributes, {MemberKind::Property, p});
}

std::any AdaptableClass::GetValueFromValueProvider(const Member& member) {
    const engine::TypeInfo& type = Type();
    void* self = Self();
    switch (member.kind) {
        case MemberKind::Field: {
            const auto* f = static_cast<const engine::FieldInfo*>(member.info);
            // A field used as provider must itself be of a storable type, while method and
            // property results are checked only when they are written to the target.
            return ReadFieldValue(*f, f->AddressIn(type.FieldOwner(*f, self)));
        }
        case MemberKind::Method: {
            const auto* m = static_cast<const engine::MethodInfo*>(member.info);
            return m->invoke(type.UpcastTo(self, m->declaringType));
        }
        case MemberKind::Property: {
            const auto* p = static_cast<const engine::PropertyInfo*>(member.info);
            return p->get(type.UpcastTo(self, p->declaringType));
        }
    }
    throw std::runtime_error("Wrong member type");
}

}  // namespace brindle::saving
