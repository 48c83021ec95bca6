/*
 * Holds a member's link to its model and builds the object texts used in messages; both text
 * helpers accept null.
 */
#include "mvvm/data_model_member.h"

#include "engine/core/type_registry.h"
#include "mvvm/data_model.h"

namespace brindle::mvvm {

DataModel* DataModelMember::Model() const {
    return _model.get();
}

void DataModelMember::SetModel(DataModel* model) {
    _model = engine::Ref<DataModel>(model);
}

std::string ClassName(const engine::Object* object) {
    if (!object) return "null";
    if (const engine::TypeInfo* t = engine::TypeOf(object)) return t->fullName();
    // Dereferencing makes typeid report the object's runtime class, which is why null is handled
    // earlier.
    return EngineTypeName(typeid(*object));
}

std::string ObjectText(const engine::Object* object) {
    if (!object) return "null";
    return object->name() + " (" + ClassName(object) + ")";
}

}  // namespace brindle::mvvm
