/*
 * Describes the tween system to the engine in two separate calls, one for reflection data and one
 * for start-up work. Type registration handles the project settings and the update types itself
 * and passes the rest to three helpers, grouped by kind. The start-up part runs nothing directly:
 * it hands the runtime small callbacks, each tied to a phase.
 */
#include "tweening/tweening_module.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "tweening/blackboard.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"
#include "tweening/tweening_project_settings.h"
#include "tweening/tweening_registration.h"

namespace brindle::tweening {
namespace {
std::string Name(const char* n) {
    return std::string("brindle.Tweening.Runtime.") + n;
}
}  // namespace

void RegisterTypes(engine::TypeRegistry& registry) {
    // Registered ahead of TweeningProjectSettings, which names this type as its base. It carries
    // the core assembly's name, with the tween type's full name inside the brackets.
    registry.Register<ProjectSettingsAsset<TweeningProjectSettings>, ProjectSettingsAsset<>>(
        "brindle.Core.Runtime.ProjectSettingsAsset`1[" + Name("TweeningProjectSettings") + "]",
        "brindle.Core.Runtime");
    registry
        .Register<TweeningProjectSettings, ProjectSettingsAsset<TweeningProjectSettings>>(
            Name("TweeningProjectSettings"), kTweeningAssembly)
        .Attr(engine::Attribute(
            "ProjectSettings",
            {{"name", TweeningProjectSettings::kProjectSettings.name}, {"HideInEditor", false}}))
        .Field("_updateCapacity", &TweeningProjectSettings::_updateCapacity)
        .Field("_fixedCapacity", &TweeningProjectSettings::_fixedCapacity)
        .Field("_lateCapacity", &TweeningProjectSettings::_lateCapacity)
        .Field("_segmentedCapacity", &TweeningProjectSettings::_segmentedCapacity)
        .Field("_segmentSize", &TweeningProjectSettings::_segmentSize);
    // The names and numbers are typed by hand, so a new UpdateType value has to be added here as
    // well as in UpdateTypeName.
    registry.Enum<UpdateType>(Name("UpdateType"), kTweeningAssembly,
                              {{"Frame", 0}, {"FixedStep", 1}, {"LateFrame", 2}, {"Segmented", 3}});
    RegisterTimingTypes(registry);
    RegisterModuleTypes(registry);
    RegisterRunnerTypes(registry);
}

void RegisterStartupHooks(engine::Runtime& runtime) {
    runtime.AddStartupHook(engine::StartupPhase::AfterCodeLoaded,
                           [] { Easing::FillAllEasingFunctions(); });
    runtime.AddStartupHook(engine::StartupPhase::AfterCodeLoaded,
                           [] { Blackboard::CacheFields(); });
    // Uses a later phase than the easing table, so the table is filled by the time the engines are
    // set up.
    runtime.AddStartupHook(engine::StartupPhase::BeforeFirstSceneLoad,
                           [] { TweenEngines::InitRuntimeEngines(); });
}

}  // namespace brindle::tweening
