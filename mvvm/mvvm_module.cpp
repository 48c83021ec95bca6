#include "mvvm/mvvm_module.h"

#include <string>

#include "core/core_module.h"
#include "engine/core/type_registry.h"
#include "mvvm/collection_property.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace brindle::mvvm {
namespace {

std::string Name(const std::string& shortName) {
    return std::string("brindle.MVVM.Runtime.") + shortName;
}
template <class T>
std::string Generic(const std::string& shortName) {
    return Name(shortName + "`1[" + ValueTypeName<T>() + "]");
}

// A property kind whose values the field codecs can read.
template <class Kind, class T>
void PropertyKind(engine::TypeRegistry& reg, const std::string& name) {
    reg.Register<GenericDataModelProperty<T>, DataModelProperty<>>(
           Generic<T>("GenericDataModelProperty"), kMVVMAssembly)
        .Field("_saveState", &GenericDataModelProperty<T>::_saveState);
    auto typed = reg.Register<DataModelProperty<T>, GenericDataModelProperty<T>>(
        Generic<T>("DataModelProperty"), kMVVMAssembly);
    if constexpr (!IsEngineObjectRef<T>::value ||
                  (!std::is_same_v<T, SpriteRef> && !std::is_same_v<T, CameraRef>)) {
        typed.Field("_value", &DataModelProperty<T>::_value)
            .Field("_defaultValue", &DataModelProperty<T>::_defaultValue);
    }
    reg.Register<Kind, DataModelProperty<T>>(Name(name), kMVVMAssembly);
}

template <class Kind, class T>
void CollectionKind(engine::TypeRegistry& reg, const std::string& name) {
    reg.Register<GenericDataModelProperty<T>, DataModelProperty<>>(
           Generic<T>("GenericDataModelProperty"), kMVVMAssembly)
        .Field("_saveState", &GenericDataModelProperty<T>::_saveState);
    auto typed = reg.Register<DataModelCollectionProperty<T>, GenericDataModelProperty<T>>(
        Generic<T>("DataModelCollectionProperty"), kMVVMAssembly);
    if constexpr (!std::is_same_v<T, SpriteRef>) {
        typed.Field("_value", &DataModelCollectionProperty<T>::_value)
            .Field("_defaultValue", &DataModelCollectionProperty<T>::_defaultValue);
    }
    reg.Register<Kind, DataModelCollectionProperty<T>>(Name(name), kMVVMAssembly);
    reg.Register<CollectionProperty<T>, CollectionProperty<>>(Generic<T>("CollectionProperty"),
                                                              kMVVMAssembly);
}

template <class Kind, class T>
void EventKind(engine::TypeRegistry& reg, const std::string& name) {
    reg.Register<DataModelEvent<T>, DataModelEvent<>>(Generic<T>("DataModelEvent"), kMVVMAssembly);
    reg.Register<Kind, DataModelEvent<T>>(Name(name), kMVVMAssembly);
    reg.Register<Event<T>, Event<>>(Generic<T>("Event"), kMVVMAssembly);
}

template <class T>
void PropertyReference(engine::TypeRegistry& reg) {
    reg.Register<Property<T>, Property<>>(Generic<T>("Property"), kMVVMAssembly);
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& reg) {
    brindle::core::RegisterTypes(reg);

    reg.Register<DataModelMember, engine::DataAsset>(Name("DataModelMember"), kMVVMAssembly)
        .Field("_guid", &DataModelMember::_guid)
        .Field("_model", &DataModelMember::_model);
    reg.Register<DataModelProperty<>, DataModelMember>(Name("DataModelProperty"), kMVVMAssembly);
    reg.Register<DataModelEvent<>, DataModelMember>(Name("DataModelEvent"), kMVVMAssembly);

    PropertyKind<BoolProperty, bool>(reg, "BoolProperty");
    PropertyKind<IntProperty, int32_t>(reg, "IntProperty");
    PropertyKind<LongProperty, int64_t>(reg, "LongProperty");
    PropertyKind<FloatProperty, float>(reg, "FloatProperty");
    PropertyKind<DoubleProperty, double>(reg, "DoubleProperty");
    PropertyKind<StringProperty, std::string>(reg, "StringProperty");
    PropertyKind<SpriteProperty, SpriteRef>(reg, "SpriteProperty");
    PropertyKind<ComponentProperty, ComponentRef>(reg, "ComponentProperty");
    PropertyKind<CameraProperty, CameraRef>(reg, "CameraProperty");
    PropertyKind<ObjectProperty, ObjectRef>(reg, "ObjectProperty");
    PropertyKind<AnimationCurveProperty, engine::AnimationCurve>(reg, "AnimationCurveProperty");

    reg.Register<VoidEvent, DataModelEvent<>>(Name("VoidEvent"), kMVVMAssembly);
    EventKind<BoolEvent, bool>(reg, "BoolEvent");
    EventKind<IntEvent, int32_t>(reg, "IntEvent");
    EventKind<FloatEvent, float>(reg, "FloatEvent");
    EventKind<StringEvent, std::string>(reg, "StringEvent");

    reg.Register<DataModel, engine::DataAsset>(Name("DataModel"), kMVVMAssembly)
        .Field("_guid", &DataModel::_guid)
        .Field("_members", &DataModel::_members);
    reg.Register<DataModel::MemberSave>(Name("DataModel+MemberSave"), kMVVMAssembly)
        .Field("guid", &DataModel::MemberSave::guid)
        .Field("data", &DataModel::MemberSave::data);

    // Member references, as fields of components and other objects.
    reg.Register<Property<>>(Name("Property"), kMVVMAssembly)
        .Field("_property", &Property<>::_property);
    reg.Register<Event<>>(Name("Event"), kMVVMAssembly).Field("_event", &Event<>::_event);
    reg.Register<CollectionProperty<>, Property<>>(Name("CollectionProperty"), kMVVMAssembly);
    PropertyReference<bool>(reg);
    PropertyReference<int32_t>(reg);
    PropertyReference<int64_t>(reg);
    PropertyReference<float>(reg);
    PropertyReference<double>(reg);
    PropertyReference<std::string>(reg);
    PropertyReference<SpriteRef>(reg);
    PropertyReference<ComponentRef>(reg);
    PropertyReference<CameraRef>(reg);
    PropertyReference<ObjectRef>(reg);
    PropertyReference<engine::AnimationCurve>(reg);

    CollectionKind<BoolCollectionProperty, bool>(reg, "BoolCollectionProperty");
    CollectionKind<IntCollectionProperty, int32_t>(reg, "IntCollectionProperty");
    CollectionKind<StringCollectionProperty, std::string>(reg, "StringCollectionProperty");
    CollectionKind<SpriteCollectionProperty, SpriteRef>(reg, "SpriteCollectionProperty");
    CollectionKind<ObjectCollectionProperty, ObjectRef>(reg, "ObjectCollectionProperty");
}

}  // namespace brindle::mvvm
