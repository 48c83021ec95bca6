/*
 * Answers queries about what a member reference may point at. GetModel finds a model by name
 * through reflection, walking from the target's class to its bases and reading the first field,
 * property or method that matches. IsValidObject filters events by their type and the mode, and
 * TryGet reads a display name from a type's attributes.
 */
#include "mvvm/markers.h"

#include <any>
#include <stdexcept>

#include "mvvm/data_model.h"
#include "mvvm/data_model_event.h"
#include "mvvm/errors.h"

namespace brindle::mvvm {
namespace {

// Accepts a raw pointer or a Ref. Other content gives null, whereas GetModel throws for a field of
// another type.
DataModel* ModelFrom(const std::any& value) {
    if (const auto* p = std::any_cast<DataModel*>(&value)) return *p;
    if (const auto* r = std::any_cast<engine::Ref<DataModel>>(&value)) return r->get();
    return nullptr;
}

}  // namespace

engine::Attribute ModelConstraintAttribute::ToAttribute() const {
    return engine::Attribute("ModelConstraint", {{"_dataModelPath", _dataModelPath}});
}

DataModel* ModelConstraintAttribute::GetModel(const ModelConstraintAttribute& attribute,
                                              engine::Object* target) {
    const std::string& path = attribute._dataModelPath;
    const engine::TypeInfo* type = engine::TypeOf(target);
    void* self = type ? type->FromObject(target) : nullptr;
    for (const engine::TypeInfo* t = type; t && self; t = t->base()) {
        // The accessors take a pointer to the class that declares them, and that subobject may lie
        // at another address than self.
        void* owner = type->UpcastTo(self, t);
        for (const engine::FieldInfo& f : t->ownFields()) {
            if (f.name != path) continue;
            if (auto* r = f.As<engine::Ref<DataModel>>(owner)) return r->get();
            if (auto* p = f.As<DataModel*>(owner)) return *p;
            throw NotSupportedError(f.name + " is not supported for ModelConstraintAttribute");
        }
        // The declaringType test leaves an inherited property to the turn of its own class, so a
        // method of that name in a nearer class wins over a base's property.
        for (const engine::PropertyInfo* p : t->properties())
            if (p->declaringType == t && p->name == path) return ModelFrom(p->get(owner));
        for (const engine::MethodInfo* m : t->methods())
            if (m->declaringType == t && m->name == path) return ModelFrom(m->invoke(owner));
    }
    throw NotSupportedError(" is not supported for ModelConstraintAttribute");
}

bool AcceptAllEventsAttribute::IsValidObject(const engine::Object* object) const {
    // A null object fails here as well, and even Mode::All accepts nothing but events.
    if (!dynamic_cast<const DataModelEvent<>*>(object)) return false;
    const engine::TypeInfo* type = engine::TypeOf(object);
    bool listed = false;
    // Types are compared exactly: a class derived from a listed one does not count. With an empty
    // list Whitelist refuses every event and Blacklist accepts every one.
    for (const engine::TypeInfo* t : _types) listed = listed || t == type;
    switch (_mode) {
        case Mode::All:
            return true;
        case Mode::Whitelist:
            return listed;
        case Mode::Blacklist:
            return !listed;
    }
    throw std::out_of_range("Specified argument was out of the range of valid values.");
}

bool CustomMemberDisplayName::TryGet(const engine::TypeInfo* memberType,
                                     CustomMemberDisplayName& attribute) {
    const engine::Attribute* a =
        memberType ? memberType->attribute("CustomMemberDisplayName") : nullptr;
    // On false the caller's attribute keeps its previous content.
    if (!a) return false;
    attribute = CustomMemberDisplayName(a->GetString("DisplayName"));
    return true;
}

}  // namespace brindle::mvvm
