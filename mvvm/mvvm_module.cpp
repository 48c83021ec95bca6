/*
 * Describes the module's types to the engine's type registry: their names, bases, registered
 * fields and enum values. RegisterTypes is the one entry point; it starts with the core module and
 * then goes through members, models, references, value providers and components. The templates
 * above it expand one value type into the family of registrations that type needs. Property, event
 * and value provider references are also announced to BindingUtil, a step separate from the
 * registry.
 */
#include "mvvm/mvvm_module.h"

#include <string>

#include "core/core_module.h"
#include "engine/core/type_registry.h"
#include "mvvm/binding_util.h"
#include "mvvm/collection_property.h"
#include "mvvm/component_reference.h"
#include "mvvm/component_reference_link.h"
#include "mvvm/data_model.h"
#include "mvvm/data_model_applicator.h"
#include "mvvm/data_model_binder.h"
#include "mvvm/events_hub.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"
#include "mvvm/value_provider.h"

namespace brindle::mvvm {
namespace {

// IntProperty becomes brindle.MVVM.Runtime.IntProperty. For a nested type the caller passes both
// names joined by a plus sign, as in DataModel+MemberSave.
std::string Name(const std::string& shortName) {
    return std::string("brindle.MVVM.Runtime.") + shortName;
}
// Puts the value type's name into the registered name, so that the bool and float instantiations
// of one template do not share a name.
template <class T>
std::string Generic(const std::string& shortName) {
    return Name(shortName + "`1[" + ValueTypeName<T>() + "]");
}

// A property kind whose values the field codecs can read.
template <class Kind, class T>
void PropertyKind(engine::TypeRegistry& reg, const std::string& name) {
    // One kind takes three registrations: the layer with _saveState, the typed layer with the
    // values, and the named class. Each names the one before it as its base.
    reg.Register<GenericDataModelProperty<T>, DataModelProperty<>>(
           Generic<T>("GenericDataModelProperty"), kMVVMAssembly)
        .Field("_saveState", &GenericDataModelProperty<T>::_saveState);
    auto typed = reg.Register<DataModelProperty<T>, GenericDataModelProperty<T>>(
        Generic<T>("DataModelProperty"), kMVVMAssembly);
    // Plain values and component and object references get their values registered as fields;
    // sprites and cameras do not. For ComponentRef the first test is false and the second true,
    // while for SpriteRef both are false and if constexpr compiles no field access at all.
    if constexpr (!IsEngineObjectRef<T>::value ||
                  (!std::is_same_v<T, SpriteRef> && !std::is_same_v<T, CameraRef>)) {
        typed.Field("_value", &DataModelProperty<T>::_value)
            .Field("_defaultValue", &DataModelProperty<T>::_defaultValue);
    }
    // Decided at compile time, so a value type without a saved range does not have to provide
    // _savedMin and _savedMax.
    if constexpr (DataModelProperty<T>::kHasSavedRange)
        typed.Field("_savedMin", &DataModelProperty<T>::_savedMin)
            .Field("_savedMax", &DataModelProperty<T>::_savedMax);
    reg.Register<Kind, DataModelProperty<T>>(Name(name), kMVVMAssembly);
}

template <class Kind, class T>
void CollectionKind(engine::TypeRegistry& reg, const std::string& name) {
    // For a value type that PropertyKind handles too, such as bool, this repeats the registration
    // of GenericDataModelProperty<T> with the same name and field. The two places have to stay in
    // step.
    reg.Register<GenericDataModelProperty<T>, DataModelProperty<>>(
           Generic<T>("GenericDataModelProperty"), kMVVMAssembly)
        .Field("_saveState", &GenericDataModelProperty<T>::_saveState);
    auto typed = reg.Register<DataModelCollectionProperty<T>, GenericDataModelProperty<T>>(
        Generic<T>("DataModelCollectionProperty"), kMVVMAssembly);
    // T is the element type here. Lists of sprites register no values, in line with single sprite
    // properties, while component and object lists do.
    if constexpr (!std::is_same_v<T, SpriteRef>) {
        typed.Field("_value", &DataModelCollectionProperty<T>::_value)
            .Field("_defaultValue", &DataModelCollectionProperty<T>::_defaultValue);
    }
    reg.Register<Kind, DataModelCollectionProperty<T>>(Name(name), kMVVMAssembly);
    // The matching reference type is registered along with the member type; for single values that
    // is left to PropertyReference.
    reg.Register<CollectionProperty<T>, CollectionProperty<>>(Generic<T>("CollectionProperty"),
                                                              kMVVMAssembly);
}

// Covers the payload layer, the named class and the typed reference in one call. None of them
// registers a field: _guid and _model come from DataModelMember, and the reference's handle from
// Event<>.
template <class Kind, class T>
void EventKind(engine::TypeRegistry& reg, const std::string& name) {
    reg.Register<DataModelEvent<T>, DataModelEvent<>>(Generic<T>("DataModelEvent"), kMVVMAssembly);
    reg.Register<Kind, DataModelEvent<T>>(Name(name), kMVVMAssembly);
    reg.Register<Event<T>, Event<>>(Generic<T>("Event"), kMVVMAssembly);
    BindingUtil::RegisterReferenceKind<Event<T>>();
}

template <class T>
void PropertyReference(engine::TypeRegistry& reg) {
    // No field is given, because the handle _property belongs to Property<> and is registered
    // there once for all value types.
    reg.Register<Property<T>, Property<>>(Generic<T>("Property"), kMVVMAssembly);
    BindingUtil::RegisterReferenceKind<Property<T>>();
}

template <class T>
void ValueProviderKind(engine::TypeRegistry& reg) {
    reg.Register<ValueProvider<T>>(Generic<T>("ValueProvider"), kMVVMAssembly)
        .Field("_mode", &ValueProvider<T>::_mode)
        .Field("_property", &ValueProvider<T>::_property)
        .Field("_value", &ValueProvider<T>::_value);
    // Mode is nested in a template, so each value type has a distinct enum that needs its own
    // entry, and the value type in the name keeps those entries apart.
    reg.Enum<typename ValueProvider<T>::Mode>(Generic<T>("ValueProvider") + "+Mode", kMVVMAssembly,
                                              {{"Property", 0}, {"Value", 1}});
    BindingUtil::RegisterReferenceKind<ValueProvider<T>>();
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& reg) {
    // Done here so that a caller needs no separate call for the core module's types.
    brindle::core::RegisterTypes(reg);

    // Root of the property and event kinds: _guid and _model are registered once here and not
    // repeated for the derived types.
    reg.Register<DataModelMember, engine::DataAsset>(Name("DataModelMember"), kMVVMAssembly)
        .Field("_guid", &DataModelMember::_guid)
        .Field("_model", &DataModelMember::_model);
    // The untyped bases add no fields. They are what an untyped reference holds, whatever the
    // member's value type is.
    reg.Register<DataModelProperty<>, DataModelMember>(Name("DataModelProperty"), kMVVMAssembly);
    reg.Register<DataModelEvent<>, DataModelMember>(Name("DataModelEvent"), kMVVMAssembly);

    // The second template argument has to be the value type the class was declared with, since the
    // class is registered with DataModelProperty<T> as its base: IntProperty goes with int32_t,
    // LongProperty with int64_t.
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

    // EventKind is not used here: without a payload there is no typed layer, and the matching
    // reference is the plain Event<> registered below.
    reg.Register<VoidEvent, DataModelEvent<>>(Name("VoidEvent"), kMVVMAssembly);
    EventKind<BoolEvent, bool>(reg, "BoolEvent");
    EventKind<IntEvent, int32_t>(reg, "IntEvent");
    EventKind<FloatEvent, float>(reg, "FloatEvent");
    EventKind<StringEvent, std::string>(reg, "StringEvent");

    reg.Register<DataModel, engine::DataAsset>(Name("DataModel"), kMVVMAssembly)
        .Field("_guid", &DataModel::_guid)
        .Field("_members", &DataModel::_members);
    // A plain value without a base, unlike the model itself, which is registered as a data asset.
    reg.Register<DataModel::MemberSave>(Name("DataModel+MemberSave"), kMVVMAssembly)
        .Field("guid", &DataModel::MemberSave::guid)
        .Field("data", &DataModel::MemberSave::data);

    // Member references, as fields of components and other objects.
    reg.Register<Property<>>(Name("Property"), kMVVMAssembly)
        .Field("_property", &Property<>::_property);
    // As with _property, the handle is registered on the untyped class only, and Event<T> adds
    // nothing to it.
    reg.Register<Event<>>(Name("Event"), kMVVMAssembly).Field("_event", &Event<>::_event);
    reg.Register<CollectionProperty<>, Property<>>(Name("CollectionProperty"), kMVVMAssembly);
    // One call for each value type that has a property kind above. PropertyKind covers only the
    // member side, so a new value type needs a call in both groups.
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

    // Fewer types than for single values: int64_t, float, double, cameras and curves have no list
    // kind here.
    CollectionKind<BoolCollectionProperty, bool>(reg, "BoolCollectionProperty");
    CollectionKind<IntCollectionProperty, int32_t>(reg, "IntCollectionProperty");
    CollectionKind<StringCollectionProperty, std::string>(reg, "StringCollectionProperty");
    CollectionKind<SpriteCollectionProperty, SpriteRef>(reg, "SpriteCollectionProperty");
    CollectionKind<ObjectCollectionProperty, ObjectRef>(reg, "ObjectCollectionProperty");
    CollectionKind<DataModelCollectionProperty<ComponentRef>, ComponentRef>(
        reg, "DataModelCollectionProperty`1[engine.Component]");
    // The untyped references are announced directly, since the helpers above announce typed ones.
    BindingUtil::RegisterReferenceKind<Property<>>();
    BindingUtil::RegisterReferenceKind<Event<>>();
    BindingUtil::RegisterReferenceKind<CollectionProperty<>>();

    // Providers exist for booleans, numbers and texts; object references and curves get none here.
    ValueProviderKind<bool>(reg);
    ValueProviderKind<int32_t>(reg);
    ValueProviderKind<int64_t>(reg);
    ValueProviderKind<float>(reg);
    ValueProviderKind<double>(reg);
    ValueProviderKind<std::string>(reg);

    reg.Register<DataModelBinder, engine::Component>(Name("DataModelBinder"), kMVVMAssembly)
        .Field("_modelDefinition", &DataModelBinder::_modelDefinition)
        .Field("_cloneDefinition", &DataModelBinder::_cloneDefinition)
        .Field("_linkedBinders", &DataModelBinder::_linkedBinders);
    // The table is kept by hand, so an enumerator added to RefrenceType or renumbered there has to
    // be changed here as well.
    reg.Enum<RefrenceType>(Name("RefrenceType"), kMVVMAssembly,
                           {{"DirectReference", 0},
                            {"LinkReference", 1},
                            {"MVVMPropertyReference", 2},
                            {"MVVMComponentReference", 3}});
    // The template is registered for engine::Component alone; another instantiation would need an
    // entry of its own.
    reg.Register<ComponentReference<engine::Component>>(
           Name("ComponentReference`1[engine.Component]"), kMVVMAssembly)
        .Field("_refrenceType", &ComponentReference<engine::Component>::_refrenceType)
        .Field("_directReference", &ComponentReference<engine::Component>::_directReference)
        .Field("_mvvmProperty", &ComponentReference<engine::Component>::_mvvmProperty)
        .Field("_mvvmComponentProperty",
               &ComponentReference<engine::Component>::_mvvmComponentProperty);
    reg.Register<ComponentReferenceLink, engine::Component>(Name("ComponentReferenceLink"),
                                                            kMVVMAssembly)
        .Field("_target", &ComponentReferenceLink::_target)
        .Field("_source", &ComponentReferenceLink::_source)
        .Field("_autoReference", &ComponentReferenceLink::_autoReference);

    // The hub's data is nested, and each level is registered as a type of its own: EventsHub holds
    // entries, an entry holds events and a response, a response holds persistent calls, and a call
    // holds a target and a method.
    reg.Register<PersistentCall>(Name("PersistentCall"), kMVVMAssembly)
        .Field("target", &PersistentCall::target)
        .Field("method", &PersistentCall::method);
    reg.Register<Response>(Name("Response"), kMVVMAssembly)
        .Field("_persistentCalls", &Response::_persistentCalls);
    // The attribute is attached to the events field alone and carries no arguments.
    reg.Register<EventsHub::Entry>(Name("EventsHub+Entry"), kMVVMAssembly)
        .Field("events", &EventsHub::Entry::events, {engine::Attribute("AcceptAllEvents")})
        .Field("response", &EventsHub::Entry::response);
    reg.Register<EventsHub, engine::Component>(Name("EventsHub"), kMVVMAssembly)
        .Field("_entries", &EventsHub::_entries);
    // Registered as a separate type without a base. DataModelApplicator below registers no fields,
    // so these settings are not stored by the applicator base itself.
    reg.Register<DataModelApplicator::LerpSettings>(Name("DataModelApplicator+LerpSettings"),
                                                    kMVVMAssembly)
        .Field("smoothTime", &DataModelApplicator::LerpSettings::smoothTime)
        .Field("smoothEase", &DataModelApplicator::LerpSettings::smoothEase)
        .Field("ignoreTimescale", &DataModelApplicator::LerpSettings::ignoreTimescale);
    reg.Register<DataModelApplicator, engine::Component>(Name("DataModelApplicator"),
                                                         kMVVMAssembly);
}

}  // namespace brindle::mvvm
