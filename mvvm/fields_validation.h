#pragma once
// The rules a member must pass to stay behind a typed reference once the reference's owner is
// loaded. A member that fails is logged ("DataModelFieldValidator: invalid type reference, ...")
// and the reference is cleared.
#include <string>

#include "mvvm/value_traits.h"

namespace brindle::mvvm {

class IDataModelMember;
class DataModelMember;
class DataModelMemberReference;

class FieldsValidation {
  public:
    using Validator = bool (*)(const IDataModelMember* member, const ValueType& target);

    // Clears the reference when its member fails `validator`; true when it was kept (or empty).
    static bool Validate(DataModelMemberReference& reference, const ValueType& target,
                         Validator validator);
    static bool ValidateReference(DataModelMemberReference& reference, const ValueType& target,
                                  Validator validator) {
        return Validate(reference, target, validator);
    }

    static bool IsEventValid(const IDataModelMember* member, const ValueType& target);
    // A property member (not a collection) whose value type is the target.
    static bool IsPropertyValid(const IDataModelMember* member, const ValueType& target);
    static bool IsCollectionPropertyValid(const IDataModelMember* member, const ValueType& target);
    // The member is present and the target type accepts its generic type.
    static bool TypeAssignable(const IDataModelMember* member, const ValueType& target);
};

// Typed access to a member of another kind.
[[noreturn]] void ThrowInvalidCast(const DataModelMember& member, const std::string& target);

}  // namespace brindle::mvvm
