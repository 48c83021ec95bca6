/*
 * Gathers a bindable's references by scanning its class for marked members and reading each
 * through the converter registered for its declared type. Kinds holds the converters, and
 * MembersOf caches each class's scan.
 */
#include "mvvm/binding_util.h"

#include <any>
#include <memory>

#include "engine/core/component.h"

namespace brindle::mvvm {

// A function-local static exists from the first call, so registration doesn't depend on
// initialization order between source files.
std::unordered_map<std::type_index, BindingUtil::Kind>& BindingUtil::Kinds() {
    static std::unordered_map<std::type_index, Kind> kinds;
    return kinds;
}

const BindingUtil::Kind* BindingUtil::FindKind(std::type_index type) {
    auto it = Kinds().find(type);
    return it == Kinds().end() ? nullptr : &it->second;
}

void BindingUtil::ValidMemberInfo::GetValue(engine::Object* owner,
                                            DataModel::MemberReferences& out) const {
    const Kind* kind = FindKind(Type);
    if (!kind) return;
    if (field) {
        if (kind->fromField) kind->fromField(field->AddressIn(owner), out);
        return;
    }
    const engine::TypeInfo* type = engine::TypeOf(owner);
    void* self = type ? type->FromObject(owner) : nullptr;
    // The getter expects a pointer to the class that declared the property, which can differ from
    // the object's own address under multiple inheritance.
    void* declaring = self ? type->UpcastTo(self, property->declaringType) : nullptr;
    if (declaring && kind->fromProperty) kind->fromProperty(property->get(declaring), out);
}

const std::vector<BindingUtil::ValidMemberInfo>& BindingUtil::MembersOf(
    const engine::TypeInfo* type) {
    // Kinds have to be registered before a class is first scanned; later ones don't reach its
    // cached list. The returned reference stays valid, as unordered_map doesn't move elements on
    // growth.
    static std::unordered_map<const engine::TypeInfo*, std::vector<ValidMemberInfo>> cache;
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    std::vector<ValidMemberInfo> found;
    if (type) {
        for (const engine::FieldInfo* f : type->fields())
            if (f->HasAttribute("BindMember") && FindKind(f->type) && FindKind(f->type)->fromField)
                found.push_back(ValidMemberInfo{f, nullptr, f->type});
        for (const engine::PropertyInfo* p : type->properties())
            if (p->HasAttribute("BindMember") && FindKind(p->type) &&
                FindKind(p->type)->fromProperty)
                found.push_back(ValidMemberInfo{nullptr, p, p->type});
    }
    return cache.emplace(type, std::move(found)).first->second;
}

DataModel::MemberReferences BindingUtil::GetAllReferences(IDataModelBindable& bindable) {
    DataModel::MemberReferences out;
    if (bindable.UseReflectionsBinding()) {
        auto* owner = dynamic_cast<engine::Object*>(&bindable);
        for (const ValidMemberInfo& m : MembersOf(engine::TypeOf(owner))) m.GetValue(owner, out);
    }
    for (auto& r : bindable.GetUsedMembers()) out.push_back(std::move(r));
    return out;
}

}  // namespace brindle::mvvm
