#pragma once
// The program's one table of run-time type information. Every type that is created by name (scene
// components, data assets), copied field by field (Clone, Instantiate), scanned for marked fields
// (binding, blackboards, adapted defaults) or named in content and save files is registered here
// explicitly, by the RegisterTypes(TypeRegistry&) function of its module, called at start-up.
// Static libraries drop unreferenced static initialisers, so nothing registers itself.
//
//   void RegisterTypes(engine::TypeRegistry& reg) {
//       reg.Register<IntProperty, DataModelProperty<int>>("brindle.MVVM.Runtime.IntProperty",
//                                                         "brindle.MVVM.Runtime")
//           .Field("_value", &IntProperty::_value)
//           .Field("_guid", &IntProperty::_guid, {"BindMember"})
//           .Field("_target", &IntProperty::_target,
//                  {engine::Attribute("BindBlackboardField", {{"FieldPath", "transformTarget"},
//                                                             {"DisplayIf",
//                                                             "graphic_validator"}})});
//       reg.Register<GUIDField>("brindle.Common.Runtime.GUIDField", "brindle.Common.Runtime")
//           .Field("_a", &GUIDField::_a).Field("_b", &GUIDField::_b).Field("_c", &GUIDField::_c);
//       reg.Enum<Mode>("brindle.MVVM.Runtime.Mode", "brindle.MVVM.Runtime",
//                      {{"All", 0}, {"Whitelist", 1}, {"Blacklist", 2}});
//   }
//
// Registering a type a second time is harmless: the first registration stands and the repeated
// field list is ignored. A type's fields are its base's fields followed by its own, in the order
// they were registered; the base may be registered before or after the derived type.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/field_codecs.h"
#include "engine/core/object.h"

namespace engine {

class TypeRegistry;

// One argument of an attribute: BindBlackboardField{FieldPath = "transformTarget"}. Text given as a
// C string is stored as std::string.
struct AttributeArg {
    std::string key;
    std::any value;
    AttributeArg(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
    template <class V>
    AttributeArg(std::string k, V v) : key(std::move(k)), value(std::move(v)) {}
};

// A marker ("BindMember") or an attribute with named arguments, attached to a type, a field, a
// property or a method.
class Attribute {
  public:
    Attribute(const char* name) : name_(name) {}
    Attribute(std::string name) : name_(std::move(name)) {}
    Attribute(std::string name, std::initializer_list<AttributeArg> args)
        : name_(std::move(name)), args_(args) {}
    // A single unnamed value, kept under the key "value" (e.g. an adapted default).
    template <class V>
    static Attribute WithValue(std::string name, V v) {
        return Attribute(std::move(name), {AttributeArg("value", std::move(v))});
    }

    const std::string& name() const { return name_; }
    const std::vector<AttributeArg>& args() const { return args_; }
    const std::any* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // The argument as T; `fallback` when it is missing or of another type.
    template <class T>
    T Get(std::string_view key, T fallback = {}) const {
        const std::any* a = Find(key);
        if (!a) return fallback;
        if (const T* v = std::any_cast<T>(a)) return *v;
        return fallback;
    }
    std::string GetString(std::string_view key) const { return Get<std::string>(key); }

  private:
    std::string name_;
    std::vector<AttributeArg> args_;
};
using Attributes = std::vector<Attribute>;
// Marks a reference field that content must set: loading reports it when it is empty.
inline constexpr const char* kRequiredAttribute = "Required";
const Attribute* FindAttribute(const Attributes& list, std::string_view name);

// A stored field. Operations take `owner`, a pointer to an instance of the declaring type (see
// TypeInfo::FieldOwner to get it from an instance of a derived type or from an Object).
struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);  // the field's C++ type
    const TypeInfo* declaringType = nullptr;
    Attributes attributes;

    std::function<void*(void* owner)> address;
    bool (*read)(void* field, const Json& json, ReadContext& ctx) = nullptr;
    Json (*write)(const void* field, WriteContext& ctx) = nullptr;
    void (*copy)(void* dstField, const void* srcField) = nullptr;
    void (*remap)(void* field, const ObjectRemap& remap) = nullptr;
    // Reference fields (Ref<T>) only: true when the field refers to nothing alive.
    bool (*isEmptyReference)(const void* field) = nullptr;

    void* AddressIn(void* owner) const { return address(owner); }
    const void* AddressIn(const void* owner) const { return address(const_cast<void*>(owner)); }
    // The field of `owner` as F, or null when F is not the field's type.
    template <class F>
    F* As(void* owner) const {
        return type == std::type_index(typeid(F)) ? static_cast<F*>(address(owner)) : nullptr;
    }
    // The field of an object (the object must be of the declaring type or derived from it).
    void* AddressIn(Object* obj) const;
    template <class F>
    F* As(Object* obj) const {
        if (type != std::type_index(typeid(F))) return nullptr;
        return static_cast<F*>(AddressIn(obj));
    }
    bool HasAttribute(std::string_view n) const { return FindAttribute(attributes, n) != nullptr; }
    const Attribute* attribute(std::string_view n) const { return FindAttribute(attributes, n); }
};

// A readable member computed by a getter (marked properties are scanned like fields).
struct PropertyInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* declaringType = nullptr;
    Attributes attributes;
    std::function<std::any(const void* owner)> get;
    bool HasAttribute(std::string_view n) const { return FindAttribute(attributes, n) != nullptr; }
    const Attribute* attribute(std::string_view n) const { return FindAttribute(attributes, n); }
};

// A parameterless method; static ones ignore the owner (pass null).
struct MethodInfo {
    std::string name;
    std::type_index returnType = typeid(void);
    const TypeInfo* declaringType = nullptr;
    Attributes attributes;
    bool isStatic = false;
    std::function<std::any(void* owner)> invoke;
    bool HasAttribute(std::string_view n) const { return FindAttribute(attributes, n) != nullptr; }
    const Attribute* attribute(std::string_view n) const { return FindAttribute(attributes, n); }
};

struct EnumEntry {
    std::string name;
    int64_t value = 0;
};

enum class TypeKind {
    Object,  // derived from engine::Object: created by the factory, referred to by handle
    Value,   // a plain struct or class stored inline (nested value types, owned polymorphic values)
    Enum,
};

class TypeInfo {
  public:
    const std::string& fullName() const { return fullName_; }
    const std::string& assembly() const { return assembly_; }
    // "full name, assembly": the form a serialisable type reference resolves.
    std::string qualifiedName() const { return fullName_ + ", " + assembly_; }
    // The part after the last '.' or '+'.
    std::string shortName() const;
    std::type_index cppType() const { return cppType_; }
    TypeKind kind() const { return kind_; }
    bool isObject() const { return kind_ == TypeKind::Object; }
    bool isComponent() const { return isComponent_; }
    bool isDataAsset() const { return isDataAsset_; }
    bool isAbstract() const { return abstract_; }

    // The registered base (null for a root, or while the base is not registered yet).
    const TypeInfo* base() const;
    // This type, or one of its bases, is `other`.
    bool IsA(const TypeInfo* other) const;
    template <class T>
    bool IsA() const;

    // A new default instance of an Object type (components come stamped with their execution
    // order and callbacks); null for abstract and value types.
    std::unique_ptr<Object> Create() const { return create_ ? create_() : nullptr; }
    // A new default instance of a value type, typed as this type; null for abstract ones.
    std::shared_ptr<void> CreateValue() const;
    // A heap instance with no owner (the caller deletes it with DeleteRaw); null when abstract.
    void* NewRaw() const { return newRaw_ ? newRaw_() : nullptr; }
    void DeleteRaw(void* p) const {
        if (p && deleteRaw_) deleteRaw_(p);
    }
    // Copies every registered field (value types: plain assignment when copyable).
    void CopyValue(void* dst, const void* src) const;

    // `obj` as a pointer to this type; null when it is not one.
    void* FromObject(Object* obj) const { return obj && fromObject_ ? fromObject_(obj) : nullptr; }
    // `p`, a pointer to this type, as a pointer to the registered ancestor `target`.
    void* UpcastTo(void* p, const TypeInfo* target) const;
    // The owner pointer a field's operations take, from a pointer to this type.
    void* FieldOwner(const FieldInfo& f, void* instance) const {
        return UpcastTo(instance, f.declaringType);
    }

    // Stored fields: the base's first, then this type's own, in registration order.
    const std::vector<const FieldInfo*>& fields() const;
    const std::deque<FieldInfo>& ownFields() const { return ownFields_; }
    const FieldInfo* FindField(std::string_view name) const;
    std::vector<const FieldInfo*> FieldsWithAttribute(std::string_view attribute) const;
    // Properties and methods, the base's first.
    std::vector<const PropertyInfo*> properties() const;
    std::vector<const MethodInfo*> methods() const;
    const PropertyInfo* FindProperty(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    const Attributes& attributes() const { return attributes_; }
    const Attribute* attribute(std::string_view n) const { return FindAttribute(attributes_, n); }

    // Enums.
    const std::vector<EnumEntry>& enumEntries() const { return enumEntries_; }
    bool EnumValue(std::string_view name, int64_t& out) const;
    const std::string* EnumName(int64_t value) const;

  private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;

    TypeRegistry* registry_ = nullptr;
    std::string fullName_;
    std::string assembly_;
    std::type_index cppType_ = typeid(void);
    std::type_index baseType_ = typeid(void);
    TypeKind kind_ = TypeKind::Value;
    bool isComponent_ = false;
    bool isDataAsset_ = false;
    bool abstract_ = false;
    bool sealed_ = false;  // registered once: repeated registrations add nothing

    std::unique_ptr<Object> (*create_)() = nullptr;
    void* (*fromObject_)(Object*) = nullptr;
    void* (*toBase_)(void*) = nullptr;
    void* (*newRaw_)() = nullptr;
    void (*deleteRaw_)(void*) = nullptr;
    void (*assign_)(void*, const void*) = nullptr;

    std::deque<FieldInfo> ownFields_;
    std::deque<PropertyInfo> ownProperties_;
    std::deque<MethodInfo> ownMethods_;
    Attributes attributes_;
    std::vector<EnumEntry> enumEntries_;

    mutable std::vector<const FieldInfo*> allFields_;
    mutable uint64_t allFieldsStamp_ = 0;
};

// The fluent side of a registration; returned by TypeRegistry::Register.
template <class T>
class TypeBuilder {
  public:
    TypeBuilder(TypeInfo& info, bool active) : info_(info), active_(active) {}

    // A stored field. The member may be declared in T or in one of its bases.
    template <class C, class F>
    TypeBuilder& Field(std::string name, F C::*member, Attributes attributes = {});
    // A readable property given by a const getter.
    template <class C, class R>
    TypeBuilder& Property(std::string name, R (C::*getter)() const, Attributes attributes = {});
    // Parameterless methods, member or static.
    template <class C, class R>
    TypeBuilder& Method(std::string name, R (C::*method)(), Attributes attributes = {});
    template <class R>
    TypeBuilder& StaticMethod(std::string name, R (*function)(), Attributes attributes = {});
    TypeBuilder& Attr(Attribute attribute) {
        if (active_) info_.attributes_.push_back(std::move(attribute));
        return *this;
    }

    TypeInfo& info() { return info_; }
    operator TypeInfo&() { return info_; }

  private:
    TypeInfo& info_;
    bool active_;
};

class TypeRegistry {
  public:
    // The program's registry; the engine core's own types are registered on first use.
    static TypeRegistry& Instance();

    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers T (an Object type, or a value type) with its base (void for none).
    template <class T, class Base = void>
    TypeBuilder<T> Register(std::string fullName, std::string assembly);
    template <class E>
    TypeInfo& Enum(std::string fullName, std::string assembly, std::vector<EnumEntry> entries);

    const TypeInfo* Find(std::string_view fullName) const;
    const TypeInfo* Find(std::string_view fullName, std::string_view assembly) const;
    // "full name, assembly" (spaces around the comma are ignored; without a comma: by full name).
    const TypeInfo* FindQualified(std::string_view qualifiedName) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Of() const {
        return Find(std::type_index(typeid(T)));
    }
    // Every registered type derived from `base`, in registration order.
    std::vector<const TypeInfo*> FindDerived(const TypeInfo* base, bool includeSelf = false) const;
    const std::vector<const TypeInfo*>& all() const { return order_; }

    // Grows with every change, so that cached field lists know when to rebuild.
    uint64_t stamp() const { return stamp_; }

  private:
    // Creates the entry, or returns the existing one (second = true when it is new).
    std::pair<TypeInfo*, bool> Add(std::type_index type, std::string fullName,
                                   std::string assembly);
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::vector<const TypeInfo*> order_;
    uint64_t stamp_ = 1;
};

// The registered type of `obj` (its exact C++ type), or null.
const TypeInfo* TypeOf(const Object* obj);
template <class T>
const TypeInfo* TypeOf() {
    return TypeRegistry::Instance().Of<T>();
}

// The engine core's own types (Object, Component, DataAsset, Template, ...). Called by Instance().
void RegisterCoreTypes(TypeRegistry& registry);

// Field-wise operations over a whole instance, by its registered type.
// Reads `fields` (a JSON object of field name -> value) into `instance`, a pointer to `type`;
// unknown names give a warning, bad values an error; false when any error occurred.
bool ReadFields(const TypeInfo& type, void* instance, const Json& fields, ReadContext& ctx);
Json WriteFields(const TypeInfo& type, const void* instance, WriteContext& ctx);
void CopyFields(const TypeInfo& type, void* dst, const void* src);
void RemapFields(const TypeInfo& type, void* instance, const ObjectRemap& remap);
// The same for engine objects, by TypeOf(obj); false (with an error) when it is not registered.
bool ReadObjectFields(Object* obj, const Json& fields, ReadContext& ctx);
Json WriteObjectFields(const Object* obj, WriteContext& ctx);
// `dst` and `src` must be of the same registered type.
bool CopyObjectFields(Object* dst, const Object* src);
void RemapObjectFields(Object* obj, const ObjectRemap& remap);

// ---------------------------------------------------------------------------------------------
// Template definitions.

namespace detail {
template <class T>
std::unique_ptr<Object> CreateObject() {
    auto obj = std::make_unique<T>();
    if constexpr (std::is_base_of_v<Component, T>) {
        ComponentTraits<T>::Stamp(obj.get());
    }
    return obj;
}
}  // namespace detail

template <class T>
bool TypeInfo::IsA() const {
    return IsA(TypeRegistry::Instance().Of<T>());
}

template <class T>
template <class C, class F>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, F C::*member, Attributes attributes) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>,
                  "the member must belong to the registered type or one of its bases");
    if (!active_) return *this;
    FieldInfo f;
    f.name = std::move(name);
    f.type = std::type_index(typeid(F));
    f.declaringType = &info_;
    f.attributes = std::move(attributes);
    F T::*pm = member;
    f.address = [pm](void* owner) -> void* { return &(static_cast<T*>(owner)->*pm); };
    info_.ownFields_.push_back(std::move(f));
    FieldInfo& stored = info_.ownFields_.back();
    stored.read = [](void* field, const Json& j, ReadContext& ctx) {
        return FieldCodec<F>::Read(j, *static_cast<F*>(field), ctx);
    };
    stored.write = [](const void* field, WriteContext& ctx) {
        return FieldCodec<F>::Write(*static_cast<const F*>(field), ctx);
    };
    stored.copy = [](void* dst, const void* src) {
        FieldCodec<F>::Copy(*static_cast<F*>(dst), *static_cast<const F*>(src));
    };
    stored.remap = [](void* field, const ObjectRemap& remap) {
        FieldCodec<F>::Remap(*static_cast<F*>(field), remap);
    };
    if constexpr (IsRef<F>::value)
        stored.isEmptyReference = [](const void* field) {
            return static_cast<const F*>(field)->get() == nullptr;
        };
    return *this;
}

template <class T>
template <class C, class R>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, R (C::*getter)() const,
                                         Attributes attributes) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    if (!active_) return *this;
    PropertyInfo p;
    p.name = std::move(name);
    p.type = std::type_index(typeid(std::decay_t<R>));
    p.declaringType = &info_;
    p.attributes = std::move(attributes);
    p.get = [getter](const void* owner) -> std::any {
        return std::any(std::decay_t<R>((static_cast<const T*>(owner)->*getter)()));
    };
    info_.ownProperties_.push_back(std::move(p));
    return *this;
}

template <class T>
template <class C, class R>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (C::*method)(), Attributes attributes) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    if (!active_) return *this;
    MethodInfo m;
    m.name = std::move(name);
    m.returnType = std::type_index(typeid(R));
    m.declaringType = &info_;
    m.attributes = std::move(attributes);
    m.invoke = [method](void* owner) -> std::any {
        if constexpr (std::is_void_v<R>) {
            (static_cast<T*>(owner)->*method)();
            return {};
        } else {
            return std::any(std::decay_t<R>((static_cast<T*>(owner)->*method)()));
        }
    };
    info_.ownMethods_.push_back(std::move(m));
    return *this;
}

template <class T>
template <class R>
TypeBuilder<T>& TypeBuilder<T>::StaticMethod(std::string name, R (*function)(),
                                             Attributes attributes) {
    if (!active_) return *this;
    MethodInfo m;
    m.name = std::move(name);
    m.returnType = std::type_index(typeid(R));
    m.declaringType = &info_;
    m.attributes = std::move(attributes);
    m.isStatic = true;
    m.invoke = [function](void*) -> std::any {
        if constexpr (std::is_void_v<R>) {
            function();
            return {};
        } else {
            return std::any(std::decay_t<R>(function()));
        }
    };
    info_.ownMethods_.push_back(std::move(m));
    return *this;
}

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Register(std::string fullName, std::string assembly) {
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>,
                  "Base must be a base class of T");
    auto [info, fresh] = Add(std::type_index(typeid(T)), std::move(fullName), std::move(assembly));
    if (!fresh) return TypeBuilder<T>(*info, false);
    if constexpr (!std::is_void_v<Base>) info->baseType_ = std::type_index(typeid(Base));
    if constexpr (std::is_base_of_v<Object, T>) {
        info->kind_ = TypeKind::Object;
        info->isComponent_ = std::is_base_of_v<Component, T>;
        info->isDataAsset_ = std::is_base_of_v<DataAsset, T>;
        info->fromObject_ = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    } else {
        info->kind_ = TypeKind::Value;
        if constexpr (std::is_copy_assignable_v<T>)
            info->assign_ = [](void* d, const void* s) {
                *static_cast<T*>(d) = *static_cast<const T*>(s);
            };
    }
    if constexpr (!std::is_void_v<Base>)
        info->toBase_ = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    constexpr bool creatable = !std::is_abstract_v<T> && std::is_default_constructible_v<T>;
    info->abstract_ = !creatable;
    if constexpr (creatable) {
        if constexpr (std::is_base_of_v<Object, T>) info->create_ = &detail::CreateObject<T>;
        info->newRaw_ = []() -> void* { return new T(); };
    }
    if constexpr (std::is_destructible_v<T>)
        info->deleteRaw_ = [](void* p) { delete static_cast<T*>(p); };
    return TypeBuilder<T>(*info, true);
}

template <class E>
TypeInfo& TypeRegistry::Enum(std::string fullName, std::string assembly,
                             std::vector<EnumEntry> entries) {
    static_assert(std::is_enum_v<E>);
    auto [info, fresh] = Add(std::type_index(typeid(E)), std::move(fullName), std::move(assembly));
    if (fresh) {
        info->kind_ = TypeKind::Enum;
        info->enumEntries_ = std::move(entries);
    }
    return *info;
}

}  // namespace engine
