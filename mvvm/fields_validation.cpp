/*
 * Checks that a member fits a typed reference. Validate takes one of the Is...Valid rules as a
 * function pointer, and each rule pairs a test of the member's class with TypeAssignable for its
 * value type.
 */
#include "mvvm/fields_validation.h"

#include "engine/core/log.h"
#include "mvvm/collection_property.h"
#include "mvvm/member_references.h"

namespace brindle::mvvm {

bool FieldsValidation::Validate(DataModelMemberReference& reference, const ValueType& target,
                                Validator validator) {
    IDataModelMember* member = reference.Reference();
    // An empty reference counts as valid, so false means that a member was present and has been
    // dropped.
    if (!member) return true;
    if (validator(member, target)) return true;
    const auto* asObject = dynamic_cast<const engine::Object*>(member);
    engine::Log::Error("DataModelFieldValidator: invalid type reference, actual type was " +
                       ClassName(asObject) + ", and target type is " + target.Name());
    reference.SetReference(nullptr);
    return false;
}

bool FieldsValidation::TypeAssignable(const IDataModelMember* member, const ValueType& target) {
    const auto* m = dynamic_cast<const DataModelMember*>(member);
    // The target must accept the member's type, not the reverse. A null member fails the cast and
    // gives false.
    return m && target.IsAssignableFrom(m->GetGenericType());
}

bool FieldsValidation::IsEventValid(const IDataModelMember* member, const ValueType& target) {
    return dynamic_cast<const DataModelEvent<>*>(member) && TypeAssignable(member, target);
}

bool FieldsValidation::IsPropertyValid(const IDataModelMember* member, const ValueType& target) {
    const auto* p = dynamic_cast<const DataModelProperty<>*>(member);
    // Collections pass this same cast, so only IsCollection separates the two property rules.
    return p && !p->IsCollection() && TypeAssignable(member, target);
}

bool FieldsValidation::IsCollectionPropertyValid(const IDataModelMember* member,
                                                 const ValueType& target) {
    const auto* p = dynamic_cast<const DataModelProperty<>*>(member);
    return p && p->IsCollection() && TypeAssignable(member, target);
}

void ThrowInvalidCast(const DataModelMember& member, const std::string& target) {
    throw InvalidCastError("Unable to cast member " + ObjectText(&member) + " of type " +
                           member.GetGenericType().Name() + " to a reference of type " + target +
                           ".");
}

}  // namespace brindle::mvvm
