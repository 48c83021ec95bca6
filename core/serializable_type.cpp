/*
 * Turns a type into a pair of names and back. Set stores the names and marks the cached lookup
 * stale; Get asks the type registry only while it is stale and then keeps the answer. The codec at
 * the end moves just the two names through JSON, so a value that was read or written resolves
 * afresh on its next Get.
 */
#include "core/serializable_type.h"

namespace brindle {

SerializableType SerializableType::ComponentType() {
    return SerializableType(engine::TypeRegistry::Instance().Of<engine::Component>());
}

SerializableType SerializableType::DataAssetType() {
    return SerializableType(engine::TypeRegistry::Instance().Of<engine::DataAsset>());
}

SerializableType SerializableType::ObjectType() {
    return SerializableType(engine::TypeRegistry::Instance().Of<engine::Object>());
}

SerializableType& SerializableType::Set(const engine::TypeInfo* t) {
    _assembly = t ? t->assembly() : std::string();
    _type = t ? t->fullName() : std::string();
    _isDirty = true;
    return *this;
}

const engine::TypeInfo* SerializableType::Get() const {
    if (_isDirty) {
        // A null answer is cached as well, so a type registered later stays unfound until
        // something marks the names stale again.
        _cachedType = engine::TypeRegistry::Instance().FindQualified(_type + "," + _assembly);
        _isDirty = false;
    }
    return _cachedType;
}

engine::Attribute TypeConstraintAttribute(const engine::TypeInfo* constrainedBaseType) {
    return engine::Attribute("TypeConstraint", {{"constrainedBaseType", constrainedBaseType}});
}

engine::Attribute ShowTypeChangeWarningAttribute() {
    return engine::Attribute("ShowTypeChangeWarning");
}

}  // namespace brindle

namespace engine {

bool FieldCodec<brindle::SerializableType>::Read(const Json& j, brindle::SerializableType& v,
                                                 ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected an object, found ") + codec::KindName(j));
        return false;
    }
    // A fresh value, so that a resolution cached under the old names is dropped.
    brindle::SerializableType read;
    // Start from the current names, so that a key absent from the JSON keeps its old value.
    read._type = v._type;
    read._assembly = v._assembly;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldScope scope(ctx, it.key());
        if (it.key() == "_type") {
            if (!FieldCodec<std::string>::Read(*it, read._type, ctx)) ok = false;
        } else if (it.key() == "_assembly") {
            if (!FieldCodec<std::string>::Read(*it, read._assembly, ctx)) ok = false;
        } else {
            // An unknown key only warns; the result stays true.
            ctx.Warning("unknown field");
        }
    }
    read.OnAfterDeserialize();
    // Assigned even when a field failed, so the good field still arrives although the result is
    // false.
    v = read;
    return ok;
}

Json FieldCodec<brindle::SerializableType>::Write(const brindle::SerializableType& v,
                                                  WriteContext&) {
    v.OnBeforeSerialize();
    return Json{{"_type", v._type}, {"_assembly", v._assembly}};
}

}  // namespace engine
