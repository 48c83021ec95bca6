/*
 * Finds the module fields whose display depends on a boolean property, and evaluates that property
 * on a given instance to decide whether the field is shown.
 */
#include "tweening/module_attributes.h"

#include <any>

#include "engine/core/type_registry.h"

namespace brindle::tweening {

bool TweenModulePropertyAttribute::Context::IsActive(const void* module) const {
    if (!property || !type || !module) return false;
    const std::any v =
        property->get(type->UpcastTo(const_cast<void*>(module), property->declaringType));
    // The pointer form of any_cast yields null instead of throwing, so a property that is not a
    // bool counts as false.
    const bool* b = std::any_cast<bool>(&v);
    const bool value = b && *b;
    return value != attribute->Get<bool>("InverseCondition", false);
}

std::vector<TweenModulePropertyAttribute::Context> TweenModulePropertyAttribute::GetherContexts(
    const engine::TypeInfo& moduleType) {
    std::vector<Context> out;
    for (const engine::FieldInfo* f : moduleType.fields()) {
        const engine::Attribute* a = f->attribute(kName);
        if (!a) continue;
        // A marked field whose condition property is not found is left out.
        const engine::PropertyInfo* p = moduleType.FindProperty(a->GetString("ConditionName"));
        if (!p) continue;
        out.push_back(Context{a, f, p, &moduleType});
    }
    return out;
}

}  // namespace brindle::tweening
