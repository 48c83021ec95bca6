#pragma once
// Collects the references a bindable uses: those found on its fields and readable properties
// marked BindMember (when it asks for that), then those it declares. The marked members of a
// class are looked up in the type registry once and kept for the run.
//
// A marked member is bound when its declared type is a member reference or value provider kind,
// a list of one, or (for properties) a pointer to one; the kinds are known to BindingUtil through
// RegisterReferenceKind, which the module does for every reference type it registers.
#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/type_registry.h"
#include "mvvm/data_model.h"
#include "mvvm/data_model_bindable.h"
#include "mvvm/mvvm_extensions.h"

namespace brindle::mvvm {

class BindingUtil {
  public:
    // A marked field or readable property of a bindable class, with its declared type.
    struct ValidMemberInfo {
        const engine::FieldInfo* field = nullptr;
        const engine::PropertyInfo* property = nullptr;
        std::type_index Type = typeid(void);
        // Appends the references the member holds on `owner` (an instance of the scanned class).
        void GetValue(engine::Object* owner, DataModel::MemberReferences& out) const;
    };

    static DataModel::MemberReferences GetAllReferences(IDataModelBindable& bindable);
    // The marked members of a registered class (empty for an unregistered one).
    static const std::vector<ValidMemberInfo>& MembersOf(const engine::TypeInfo* type);

    // Makes R (a member reference or value provider type), std::vector<R> and R* bindable kinds.
    template <class R>
    static void RegisterReferenceKind() {
        Kinds()[std::type_index(typeid(R))].fromField = [](void* value,
                                                           DataModel::MemberReferences& out) {
            out.push_back(MVVMExtensions::GetReference(*static_cast<R*>(value)));
        };
        Kinds()[std::type_index(typeid(std::vector<R>))].fromField =
            [](void* value, DataModel::MemberReferences& out) {
                for (R& r : *static_cast<std::vector<R>*>(value))
                    out.push_back(MVVMExtensions::GetReference(r));
            };
        // Properties expose the references they hold by pointer, so binding re-points the
        // originals; a null pointer is an invalid reference.
        Kinds()[std::type_index(typeid(R*))].fromProperty = [](const std::any& value,
                                                               DataModel::MemberReferences& out) {
            R* const* r = std::any_cast<R*>(&value);
            if (r && *r)
                out.push_back(MVVMExtensions::GetReference(**r));
            else
                out.push_back(std::make_unique<DataModel::InvalidReference>());
        };
    }

  private:
    struct Kind {
        std::function<void(void* field, DataModel::MemberReferences& out)> fromField;
        std::function<void(const std::any& value, DataModel::MemberReferences& out)> fromProperty;
    };
    static std::unordered_map<std::type_index, Kind>& Kinds();
    static const Kind* FindKind(std::type_index type);
};

}  // namespace brindle::mvvm
