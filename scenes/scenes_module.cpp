/*
 * Describes the scene management types to the type registry and hooks the scene manager into
 * runtime start-up. Each registration pairs a name string with a C++ type and, where needed, its
 * base and data members, after the core and mvvm modules have added theirs. The start-up part
 * clears static state, then adds one hook on either side of the first scene load, so the settings
 * change in the first precedes the initialisation in the second.
 */
#include "scenes/scenes_module.h"

#include <string>

#include "core/core_module.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "mvvm/mvvm_module.h"
#include "scenes/brindle_init.h"
#include "scenes/scene_handle.h"
#include "scenes/scene_manager.h"
#include "scenes/world_graph.h"
#include "scenes/world_graph_manager.h"
#include "scenes/world_graph_project_settings.h"
#include "scenes/world_graph_selector.h"

namespace brindle::scenes {
namespace {

// Prepends the namespace to a type name. A nested type is written with a plus sign, so
// "WorldGraph+Node" becomes "brindle.SceneManagement.Runtime.WorldGraph+Node" for the C++ type
// WorldGraph::Node.
std::string Scenes(const char* name) {
    return std::string("brindle.SceneManagement.Runtime.") + name;
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& registry) {
    // GUIDField, ValueProvider<T> and the settings base come from the modules below.
    brindle::core::RegisterTypes(registry);
    brindle::mvvm::RegisterTypes(registry);

    registry
        .Register<SceneHandleMember, engine::DataAsset>(Scenes("SceneHandleMember"),
                                                        kScenesAssembly)
        .Field("_handle", &SceneHandleMember::_handle);
    // The passage and property types list no fields, since their handle is registered on the
    // shared base, SceneHandleMember.
    registry.Register<SceneHandlePassage, SceneHandleMember>(Scenes("SceneHandlePassage"),
                                                             kScenesAssembly);
    registry.Register<SceneHandleProperty, SceneHandleMember>(Scenes("SceneHandleProperty"),
                                                              kScenesAssembly);
    // The compiler checks the member pointers but not the strings, so a respelt string still
    // builds and registers a different key; keep "_buildHasRefernece" letter for letter.
    registry.Register<SceneHandle, engine::DataAsset>(Scenes("SceneHandle"), kScenesAssembly)
        .Field("_guid", &SceneHandle::_guid)
        .Field("_buildPath", &SceneHandle::_buildPath)
        .Field("_buildHasRefernece", &SceneHandle::_buildHasRefernece)
        .Field("_passages", &SceneHandle::_passages)
        .Field("_properties", &SceneHandle::_properties)
        .Field("_environment", &SceneHandle::_environment);

    registry.Register<WorldGraph::Connection>(Scenes("WorldGraph+Connection"), kScenesAssembly)
        .Field("_from", &WorldGraph::Connection::_from)
        .Field("_to", &WorldGraph::Connection::_to);
    // NodeBase is abstract through its pure virtual destructor and holds no data; it is registered
    // so that Node and EntryNode can name it as their base.
    registry.Register<WorldGraph::NodeBase>(Scenes("WorldGraph+NodeBase"), kScenesAssembly);
    registry
        .Register<WorldGraph::Node, WorldGraph::NodeBase>(Scenes("WorldGraph+Node"),
                                                          kScenesAssembly)
        .Field("_sceneHandle", &WorldGraph::Node::_sceneHandle)
        .Field("_connections", &WorldGraph::Node::_connections);
    registry
        .Register<WorldGraph::EntryNode, WorldGraph::NodeBase>(Scenes("WorldGraph+EntryNode"),
                                                               kScenesAssembly)
        .Field("_connection", &WorldGraph::EntryNode::_connection);
    // The node map and its order list are left out because they are derived from _nodes, and
    // RebuildNodeMap recreates them on load and on copy.
    registry.Register<WorldGraph, engine::DataAsset>(Scenes("WorldGraph"), kScenesAssembly)
        .Field("_forceIncludeScenesToBuild", &WorldGraph::_forceIncludeScenesToBuild)
        .Field("_entryNode", &WorldGraph::_entryNode)
        .Field("_nodes", &WorldGraph::_nodes);

    registry.Register<WorldGraphSelector>(Scenes("WorldGraphSelector"), kScenesAssembly);
    registry.Register<DefaultWorldGraphSelector, WorldGraphSelector>(
        Scenes("DefaultWorldGraphSelector"), kScenesAssembly);

    // DataAsset alone is given as the base, although the class also implements
    // ISceneManagerModule; SceneManager::TryGetModule finds modules by dynamic_cast, not through
    // the registry.
    registry.Register<SceneManagerModuleBase, engine::DataAsset>(Scenes("SceneManagerModuleBase"),
                                                                 kScenesAssembly);
    registry
        .Register<WorldGraphManager::References>(Scenes("WorldGraphManager+References"),
                                                 kScenesAssembly)
        .Field("NextLevelGUID", &WorldGraphManager::References::NextLevelGUID)
        .Field("CompletedLevelsCount", &WorldGraphManager::References::CompletedLevelsCount)
        .Field("CurrentLevelNumber", &WorldGraphManager::References::CurrentLevelNumber)
        .Field("LevelCompleted", &WorldGraphManager::References::LevelCompleted);
    registry
        .Register<WorldGraphManager, SceneManagerModuleBase>(Scenes("WorldGraphManager"),
                                                             kScenesAssembly)
        .Field("_worldGraph", &WorldGraphManager::_worldGraph)
        .Field("_customGraphSelector", &WorldGraphManager::_customGraphSelector)
        .Field("_loadFromSave", &WorldGraphManager::_loadFromSave)
        .Field("_references", &WorldGraphManager::_references);

    // The name spells a generic type with one argument: the full name of the settings type goes
    // between the square brackets. It is registered under the core assembly, even though its
    // argument is a scenes type.
    registry.Register<ProjectSettingsAsset<WorldGraphProjectSettings>, ProjectSettingsAsset<>>(
        "brindle.Core.Runtime.ProjectSettingsAsset`1[" + Scenes("WorldGraphProjectSettings") + "]",
        brindle::core::kCoreAssembly);
    // The attribute values are read from kProjectSettings, so the registry and the class cannot
    // disagree.
    registry
        .Register<WorldGraphProjectSettings, ProjectSettingsAsset<WorldGraphProjectSettings>>(
            Scenes("WorldGraphProjectSettings"), kScenesAssembly)
        .Attr(engine::Attribute(
            "ProjectSettings",
            {{"name", WorldGraphProjectSettings::kProjectSettings.name},
             {"HideInEditor", WorldGraphProjectSettings::kProjectSettings.HideInEditor}}))
        .Field("_executeInitSequence", &WorldGraphProjectSettings::_executeInitSequence)
        .Field("_initGraph", &WorldGraphProjectSettings::_initGraph)
        .Field("_useGraphManagers", &WorldGraphProjectSettings::_useGraphManagers)
        .Field("_managers", &WorldGraphProjectSettings::_managers);

    registry.Register<SceneManager::Logger, engine::Object>(Scenes("SceneManager+Logger"),
                                                            kScenesAssembly);
    registry.Register<SceneManager::Engine, engine::Component>(Scenes("SceneManager+Engine"),
                                                               kScenesAssembly);
    registry.Register<ExecuteBrindleInitSequence, engine::Component>(
        Scenes("ExecuteBrindleInitSequence"), kScenesAssembly);
}

void RegisterStartupHooks(engine::Runtime& runtime) {
    // SceneManager keeps its callbacks, active handle, modules and settings in static members,
    // which outlive a runtime; without this reset a second runtime in the same process would start
    // with those of the first.
    SceneManager::ResetState();
    WorldGraphManager::ResetState();
    runtime.AddStartupHook(engine::StartupPhase::BeforeFirstSceneLoad,
                           [] { BrindleInitBuildInterrupter::ModifySettings(); });
    runtime.AddStartupHook(engine::StartupPhase::AfterFirstSceneLoad, [] { SceneManager::Init(); });
}

}  // namespace brindle::scenes
