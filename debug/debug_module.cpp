/*
 * Describes the debug panel's types to the engine's type registry and hooks its static binding
 * into start-up. RegisterTypes lets the core module register first, then adds an enum, components,
 * settings structs and a settings asset, each under a full name and an assembly name.
 * RegisterStartupHooks runs nothing itself; it leaves a callback that the runtime makes in its
 * AfterCodeLoaded phase.
 */
#include "debug/debug_module.h"

#include <string>

#include "core/core_module.h"
#include "debug/content_provider.h"
#include "debug/debug_panel.h"
#include "debug/debug_panel_binding.h"
#include "debug/logger.h"
#include "debug/scenes_observer.h"
#include "debug/world_graph_manager_gui.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"

namespace brindle::debug {
namespace {

// Name("Logger") gives "brindle.DebugPanel.Runtime.Logger". A SerializableType stores such full
// names, so changing one leaves references saved earlier unresolved.
std::string Name(const char* name) {
    return std::string("brindle.DebugPanel.Runtime.") + name;
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& reg) {
    brindle::core::RegisterTypes(reg);
    const char* a = kDebugAssembly;
    // Each kind has its own bit, so kinds can be combined in one filter: Warning and Error
    // together are 6. All is 1 + 2 + 4 + 8 + 16 = 31 and has to grow with any kind that is added.
    reg.Enum<Logger::LogTypeFilter>(Name("Logger+LogTypeFilter"), a,
                                    {{"None", 0},
                                     {"Log", 1},
                                     {"Warning", 2},
                                     {"Error", 4},
                                     {"Assert", 8},
                                     {"Exception", 16},
                                     {"All", 31}});
    reg.Register<Logger, engine::Component>(Name("Logger"), a)
        .Field("_captureLogsFromCategory", &Logger::_captureLogsFromCategory)
        .Field("_maxLogsCount", &Logger::_maxLogsCount)
        .Field("_logStacktrace", &Logger::_logStacktrace);

    // The entry covers this one instantiation, with its argument spelled out in the name. Value is
    // listed beside Enabled so that a key chosen earlier is kept while the switch is off.
    reg.Register<Optional<engine::KeyCode>>("brindle.Common.Runtime.Optional`1[engine.KeyCode]",
                                            "brindle.Common.Runtime")
        .Field("Enabled", &Optional<engine::KeyCode>::Enabled)
        .Field("Value", &Optional<engine::KeyCode>::Value);
    // The plus sign in the name stands where C++ writes ::, for a type nested in DebugPanel.
    reg.Register<DebugPanel::BaseSettings>(Name("DebugPanel+BaseSettings"), a)
        .Field("hideButton", &DebugPanel::BaseSettings::hideButton)
        .Field("activateWithMultitouch", &DebugPanel::BaseSettings::activateWithMultitouch)
        .Field("selectTabWithNameAtStart", &DebugPanel::BaseSettings::selectTabWithNameAtStart)
        .Field("mainTabName", &DebugPanel::BaseSettings::mainTabName)
        .Field("useConsoleTab", &DebugPanel::BaseSettings::useConsoleTab)
        .Field("hideAtStart", &DebugPanel::BaseSettings::hideAtStart);
    reg.Register<DebugPanel::BindingSettings>(Name("DebugPanel+BindingSettings"), a)
        .Field("_bindingName", &DebugPanel::BindingSettings::_bindingName)
        .Field("_allowToCreateNewGroups", &DebugPanel::BindingSettings::_allowToCreateNewGroups);
    // The class is abstract, as PopulateContent is pure virtual, and it registers no fields of its
    // own.
    reg.Register<ContentProvider, engine::Component>(Name("ContentProvider"), a);
    reg.Register<DebugPanel, engine::Component>(Name("DebugPanel"), a)
        .Field("_baseSettings", &DebugPanel::_baseSettings)
        .Field("_useStaticBinding", &DebugPanel::_useStaticBinding)
        .Field("_bindingSettings", &DebugPanel::_bindingSettings)
        .Field("_currentStyleSheet", &DebugPanel::_currentStyleSheet);

    reg.Register<SerializableMethodInfo>(Name("SerializableMethodInfo"), a)
        .Field("assembly", &SerializableMethodInfo::assembly)
        .Field("type", &SerializableMethodInfo::type)
        .Field("method", &SerializableMethodInfo::method);
    // The instantiated base has its own entry because the next registration names it as its
    // parent; the chain then runs from the settings type through this one to
    // ProjectSettingsAsset<>. The two adjacent literals join into a single name.
    reg.Register<ProjectSettingsAsset<DebugPanelProjectSettings>, ProjectSettingsAsset<>>(
        "brindle.Core.Runtime.ProjectSettingsAsset`1[brindle.DebugPanel.Runtime."
        "DebugPanelProjectSettings]",
        "brindle.Core.Runtime");
    // The attribute takes its values from kProjectSettings, so the page name is written in one
    // place. They are read during this call, which therefore has to come after static
    // initialisation.
    reg.Register<DebugPanelProjectSettings, ProjectSettingsAsset<DebugPanelProjectSettings>>(
           Name("DebugPanelProjectSettings"), a)
        .Attr(engine::Attribute(
            "ProjectSettings",
            {{"name", DebugPanelProjectSettings::kProjectSettings.name},
             {"HideInEditor", DebugPanelProjectSettings::kProjectSettings.HideInEditor}}))
        .Field("_staticBindedMethods", &DebugPanelProjectSettings::_staticBindedMethods);

    // These last two components belong to the scene management assembly, so they spell out both
    // names instead of using Name and kDebugAssembly.
    reg.Register<WorldGraphManagerGUI, engine::Component>(
        "brindle.SceneManagement.Runtime.WorldGraphManagerGUI", "brindle.SceneManagement.Runtime");
    reg.Register<ScenesObserver, engine::Component>(
        "brindle.SceneManagement.Runtime.ScenesObserver", "brindle.SceneManagement.Runtime");
}

// The callback captures nothing, so it depends on no object that might be gone when the phase
// begins.
void RegisterStartupHooks(engine::Runtime& runtime) {
    runtime.AddStartupHook(engine::StartupPhase::AfterCodeLoaded,
                           [] { DebugPanelStaticBinder::Initialize(); });
}

}  // namespace brindle::debug
