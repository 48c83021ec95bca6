#pragma once
// What a bindable component offers its binder: the references it uses (declared, or found on its
// fields marked BindMember) and the moments around binding.
#include "mvvm/data_model.h"

namespace brindle::mvvm {

class DataModelBinder;

class IDataModelBindable {
  public:
    virtual ~IDataModelBindable() = default;
    // Whether the binder also scans the fields and properties marked BindMember.
    virtual bool UseReflectionsBinding() const = 0;
    virtual DataModelBinder* Binder() const = 0;
    virtual void SetBinder(DataModelBinder* binder) = 0;
    virtual void BeforeModelBinded() = 0;
    virtual DataModel::MemberReferences GetUsedMembers() = 0;
    virtual void AfterModelBinded() = 0;
};

}  // namespace brindle::mvvm
