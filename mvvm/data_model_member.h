#pragma once
// Member assets: the properties and events a data model owns. Each is a data asset of its own,
// stored inside its model's file, with a stable identifier used for saving and for re-binding
// references to runtime copies of the model.
#include <string>

#include "core/guid_field.h"
#include "engine/core/data_asset.h"
#include "engine/core/field_codecs.h"
#include "mvvm/member_interfaces.h"
#include "mvvm/value_traits.h"

namespace brindle::mvvm {

class DataModel;

class DataModelMember : public engine::DataAsset, public virtual IDataModelMember {
  public:
    DataModelMember() : _guid(GUIDField::Default()) {}

    const std::string& GUID() const override { return _guid.Value(); }
    int32_t GUIDHash() const override { return GUIDField::StringToHash(GUID()); }
    // The value or payload type of the member (void for an event without payload).
    virtual ValueType GetGenericType() const = 0;
    // A saved value written as JSON, converted to this member's exact state type.
    virtual std::any StateFromJson(const engine::Json& json) const;

    DataModel* Model() const;
    void SetModel(DataModel* model);

    // "GUID used for state saving and binding. Hash based guid is used, different GUID value can
    // result in same hash, beware of that."
    GUIDField _guid;
    engine::Ref<DataModel> _model;
};

// An engine object as its log text: "name (full type name)".
std::string ObjectText(const engine::Object* object);
// The registered full name of an object's class (its C++ name when it is not registered).
std::string ClassName(const engine::Object* object);

}  // namespace brindle::mvvm
