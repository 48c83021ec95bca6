/*
 * Describes the foundation types to the engine's type registry and attaches the sub-system steps
 * to the runtime's start-up. RegisterTypes builds each full type name from a library prefix, pairs
 * it with the matching assembly name and binds field names to C++ members. RegisterStartupHooks
 * adds two callbacks, one on each side of the first scene load. The two entry points share no
 * state of their own.
 */
#include "core/core_module.h"

#include <string>

#include "core/delayed_call.h"
#include "core/guid_field.h"
#include "core/input.h"
#include "core/optional.h"
#include "core/project_settings_asset.h"
#include "core/serializable_type.h"
#include "core/sub_system.h"
#include "core/sub_systems_initializer.h"
#include "core/sub_systems_project_settings.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"

namespace brindle::core {
namespace {

std::string Core(const char* name) {
    return std::string("brindle.Core.Runtime.") + name;
}
std::string Common(const char* name) {
    return std::string("brindle.Common.Runtime.") + name;
}

// Registers one closed form of Optional; float with "System.Single" becomes
// "brindle.Common.Runtime.Optional`1[System.Single]". The compiler cannot check that the name
// given matches T, so each caller must keep the two in step.
template <class T>
void RegisterOptional(engine::TypeRegistry& registry, const char* valueTypeName) {
    registry.Register<Optional<T>>(Common("Optional`1[") + valueTypeName + "]", kCommonAssembly)
        .Field("Enabled", &Optional<T>::Enabled)
        .Field("Value", &Optional<T>::Value);
}

engine::Attribute SettingsPage(const ProjectSettingsAttribute& page) {
    return engine::Attribute("ProjectSettings",
                             {{"name", page.name}, {"HideInEditor", page.HideInEditor}});
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& registry) {
    registry.Register<ProjectSettingsAsset<>, engine::DataAsset>(Core("ProjectSettingsAsset"),
                                                                 kCoreAssembly);
    registry.Register<ProjectSettingsAsset<SubSystemsProjectSettings>, ProjectSettingsAsset<>>(
        Core("ProjectSettingsAsset`1[brindle.Core.Runtime.SubSystemsProjectSettings]"),
        kCoreAssembly);
    // Last link of a three-step chain: each settings type is registered after the base type it
    // names. The attribute carries the page name and the editor flag taken from the class's own
    // kProjectSettings.
    registry
        .Register<SubSystemsProjectSettings, ProjectSettingsAsset<SubSystemsProjectSettings>>(
            Core("SubSystemsProjectSettings"), kCoreAssembly)
        .Attr(SettingsPage(SubSystemsProjectSettings::kProjectSettings))
        .Field("_subSystems", &SubSystemsProjectSettings::_subSystems);
    registry.Register<SubSystem, engine::DataAsset>(Core("SubSystem"), kCoreAssembly)
        .Field("_allowMultiple", &SubSystem::_allowMultiple);
    // The "+" in a name marks a nested type, here Updater inside SubSystemsInitializer.
    registry
        .Register<SubSystemsInitializer::Updater, engine::Component>(
            Core("SubSystemsInitializer+Updater"), kCoreAssembly)
        .Field("_subSystems", &SubSystemsInitializer::Updater::_subSystems);
    registry.Register<DelayedCall::Engine, engine::Component>(Core("DelayedCall+Engine"),
                                                              kCoreAssembly);
    registry.Register<Input::Engine, engine::Component>(Core("Input+Engine"), kCoreAssembly);

    // Field names are strings separate from the C++ members, so renaming a member leaves the
    // registered name as it was.
    registry.Register<GUIDField>(Common("GUIDField"), kCommonAssembly)
        .Field("_guid", &GUIDField::_guid)
        .Field("_userDefinedId", &GUIDField::_userDefinedId)
        .Field("_usingUserDefinedId", &GUIDField::_usingUserDefinedId);
    registry.Register<SerializableType>(Common("SerializableType"), kCommonAssembly)
        .Field("_type", &SerializableType::_type)
        .Field("_assembly", &SerializableType::_assembly);
    RegisterOptional<float>(registry, "System.Single");
    RegisterOptional<int>(registry, "System.Int32");
    RegisterOptional<std::string>(registry, "System.String");
}

void RegisterStartupHooks(engine::Runtime& runtime) {
    // The callbacks capture nothing, so they keep no reference to the runtime or to this
    // function's locals.
    runtime.AddStartupHook(engine::StartupPhase::BeforeFirstSceneLoad,
                           [] { SubSystemsInitializer::InitializeSubsystems(); });
    runtime.AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad,
                           [] { SubSystemsInitializer::SpawnInstance(); });
}

}  // namespace brindle::core
