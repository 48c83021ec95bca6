#pragma once
// The level flow: the scene manager module that picks the level to play once the start scenes are
// loaded (the level saved by the previous run, or the graph's entry) and from then on loads one
// level at a time with its optional environment scene, unloading the previous ones first. It
// advances through the graph, reloads, records completions, and writes the level bookkeeping into
// value providers that the save system stores.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "mvvm/member_references.h"
#include "mvvm/value_provider.h"
#include "scenes/scene_handle.h"
#include "scenes/scene_manager_module.h"
#include "scenes/scene_workflow.h"
#include "scenes/world_graph.h"
#include "scenes/world_graph_resolver.h"
#include "scenes/world_graph_selector.h"

namespace brindle {

class WorldGraphManager : public SceneManagerModuleBase {
  public:
    using SceneWorkflow = ::brindle::SceneWorkflow;
    using HandleEventCallback = ::brindle::HandleEventCallback;
    using HandleAndSceneEventCallback = ::brindle::HandleAndSceneEventCallback;
    using EventCallback = ::brindle::EventCallback;
    using SceneEventCallback = ::brindle::SceneEventCallback;

    struct References {
        // Editor hint: "GUID of current scene handle will be saved here, therefore if property
        // model is saved, on next session game will start from saved handle."
        mvvm::ValueProvider<std::string> NextLevelGUID;
        // Editor hint: "Each CompleteLevel call this counter will iterate"
        mvvm::ValueProvider<int> CompletedLevelsCount;
        // Editor hint: "Gathered from CompletedLevelsCount after level load.\nThat means this value
        // will remain the same trough all level scene lifetime.\nUsefull when level number need to
        // be displayed in UI consistently."
        mvvm::ValueProvider<int> CurrentLevelNumber;
        // Invoked after each completion, once the new count and next level are stored; the save
        // system lists it among its save triggers, so a completed level is saved at once.
        // Optional.
        mvvm::Event<> LevelCompleted;
    };

    // ---- shared by every manager ----
    static SceneWorkflow& Level();
    static SceneWorkflow& Environment();
    static engine::CallbackList<HandleAndSceneEventCallback>& BeforeLevelCompletion();
    static engine::CallbackList<HandleAndSceneEventCallback>& AfterLevelCompletion();
    static engine::CallbackList<HandleAndSceneEventCallback>& BeforeLevelReload();
    // The manager that last completed a scene load; null between the end of an unload and the
    // first scene of the next load.
    static WorldGraphManager* CurrentManager() { return _currentManager.get(); }
    // True while a load routine runs.
    static bool IsLoading();

    // Entry points of game code; each raises std::runtime_error when no manager is current.
    static void TryReloadLevel();
    static void TryLoadNextLevel();
    static void TryCompleteLevel();
    static void TryLoadPreviousLevel();

    // Forgets the state of a previous run (workflows, listeners, current manager, running load).
    static void ResetState();

    // ---- module ----
    void Init() override;
    void BeforeStartScenesLoad(const std::vector<std::string>& initiallyLoadedScenesPaths) override;
    void AfterAllStartScenesLoaded() override;
    void Destruct() override {}

    // ---- level flow ----
    // True when the load was started.
    bool LoadLevel(SceneHandle* levelHandle);
    void LoadNextLevel();
    void LoadPreviousLevel();
    void ReloadLevel();
    void CompleteLevel();
    bool TryGetNextLevel(SceneHandle*& level) const;
    bool TryGetPreviousLevel(SceneHandle*& level) const;
    std::vector<WorldGraph*> GetUsedGraphs() const;

    WorldGraph* DefaultGraph() const { return _worldGraph.get(); }
    References Data() const { return _references; }
    WorldGraphSelector* GraphSelector() const { return _graphSelector; }
    WorldGraphResolver* CurrentResolver() const;
    WorldGraph* CurrentGraph() const;
    SceneHandle* EntryLevel() const { return _entryLevel.get(); }
    std::string ToString() const { return name(); }

    engine::Ref<WorldGraph> _worldGraph;
    std::unique_ptr<WorldGraphSelector> _customGraphSelector;
    bool _loadFromSave = false;
    References _references;

  private:
    engine::Routine LoadRoutine(engine::Ref<SceneHandle> levelHandle);
    static engine::Routine UnloadRoutine();
    void OnEnvironmentLoad(engine::Scene* scene, engine::LoadSceneMode loadMode);
    void OnLevelLoad(engine::Scene* scene, engine::LoadSceneMode loadMode);
    bool UseGraphs() const;
    static WorldGraphManager& CurrentManagerWithException();

    engine::Ref<SceneHandle> _entryLevel;
    WorldGraphSelector* _graphSelector = nullptr;
    std::unique_ptr<WorldGraphSelector> _defaultSelector;

    // Marks a load as running from the first step of its routine to its end, however it ends.
    // The routine's first steps, and the before-load listeners they call, run inside
    // StartRoutine, before _loadingOperation holds the routine.
    class LoadInProgress {
      public:
        LoadInProgress() : ticket_(++_lastLoadTicket) { _runningLoad = ticket_; }
        ~LoadInProgress() {
            if (_runningLoad == ticket_) _runningLoad = 0;
        }
        LoadInProgress(const LoadInProgress&) = delete;
        LoadInProgress& operator=(const LoadInProgress&) = delete;

      private:
        uint64_t ticket_;
    };

    static inline engine::Ref<WorldGraphManager> _currentManager;
    static inline engine::RoutineHandle _loadingOperation;
    static inline uint64_t _runningLoad = 0;  // the ticket of the running load, 0 for none
    static inline uint64_t _lastLoadTicket = 0;
    // The loaded level has been completed; cleared when the next level scene has loaded.
    static inline bool _levelCompleted = false;
};

}  // namespace brindle
