/*
 * Drives the level flow through one coroutine at a time, over state that all managers share. Init
 * chooses the selector whose context supplies the resolver, and the start-scene hooks use that
 * resolver to find an entry level. LoadLevel then starts LoadRoutine, which awaits UnloadRoutine
 * before it loads the environment and then the level. The load callbacks make this manager
 * current, which the static Try functions depend on. CompleteLevel records progress and notifies
 * listeners; moving on takes a separate LoadNextLevel, which asks the resolver again from the
 * loaded level.
 */
#include "scenes/world_graph_manager.h"

#include <limits>
#include <stdexcept>

#include "engine/core/log.h"
#include "scenes/scene_manager.h"
#include "scenes/world_graph_project_settings.h"

namespace brindle {
namespace {

struct SharedState {
    SceneWorkflow level;
    SceneWorkflow environment;
    engine::CallbackList<HandleAndSceneEventCallback> beforeLevelCompletion;
    engine::CallbackList<HandleAndSceneEventCallback> afterLevelCompletion;
    engine::CallbackList<HandleAndSceneEventCallback> beforeLevelReload;
};

// A function-local static is built on first use, so listeners may register during static
// initialisation of other translation units.
SharedState& Shared() {
    static SharedState state;
    return state;
}

}  // namespace

// ---- shared state ------------------------------------------------------------------------------

SceneWorkflow& WorldGraphManager::Level() {
    return Shared().level;
}
SceneWorkflow& WorldGraphManager::Environment() {
    return Shared().environment;
}
engine::CallbackList<HandleAndSceneEventCallback>& WorldGraphManager::BeforeLevelCompletion() {
    return Shared().beforeLevelCompletion;
}
engine::CallbackList<HandleAndSceneEventCallback>& WorldGraphManager::AfterLevelCompletion() {
    return Shared().afterLevelCompletion;
}
engine::CallbackList<HandleAndSceneEventCallback>& WorldGraphManager::BeforeLevelReload() {
    return Shared().beforeLevelReload;
}

// The state is static, so a load started by one manager blocks LoadLevel on the others too.
bool WorldGraphManager::IsLoading() {
    // A load routine that failed part-way has ended as well: it must not refuse loads forever.
    return _runningLoad != 0 || _loadingOperation.IsRunning();
}

void WorldGraphManager::ResetState() {
    SharedState& s = Shared();
    for (SceneWorkflow* w : {&s.level, &s.environment}) {
        w->Clear();
        w->BeforeLoad.Clear();
        w->AfterLoad.Clear();
    }
    s.beforeLevelCompletion.Clear();
    s.afterLevelCompletion.Clear();
    s.beforeLevelReload.Clear();
    _currentManager = nullptr;
    _loadingOperation = {};
    // _lastLoadTicket is deliberately not reset. If a routine holding ticket 3 ends after this
    // call while a new load holds ticket 4, its destructor sees a mismatch and leaves the new load
    // marked as running.
    _runningLoad = 0;
    _levelCompleted = false;
}

WorldGraphManager& WorldGraphManager::CurrentManagerWithException() {
    WorldGraphManager* m = _currentManager.get();
    if (!m)
        throw std::runtime_error(
            "No WorldGraphManager instance is active. Managers should be defined in project "
            "settings. Alos current manager may be null in between scenes loading/unloading "
            "operations");
    return *m;
}

void WorldGraphManager::TryReloadLevel() {
    CurrentManagerWithException().ReloadLevel();
}
void WorldGraphManager::TryLoadNextLevel() {
    CurrentManagerWithException().LoadNextLevel();
}
void WorldGraphManager::TryCompleteLevel() {
    CurrentManagerWithException().CompleteLevel();
}
void WorldGraphManager::TryLoadPreviousLevel() {
    CurrentManagerWithException().LoadPreviousLevel();
}

// ---- module ------------------------------------------------------------------------------------

bool WorldGraphManager::UseGraphs() const {
    // Missing settings count as graphs switched off, which turns Init and both start-scene hooks
    // into no-ops.
    const WorldGraphProjectSettings* s = SceneManager::settings();
    return s && s->UseGraphs();
}

// Asks the selector afresh on each call, so a changed context takes effect at the next lookup.
// Null until Init has set _graphSelector, hence the null checks in the callers.
WorldGraphResolver* WorldGraphManager::CurrentResolver() const {
    const WorldGraphSelector::GraphContext* c =
        _graphSelector ? _graphSelector->CurrentContext() : nullptr;
    return c ? c->Resolver() : nullptr;
}

WorldGraph* WorldGraphManager::CurrentGraph() const {
    const WorldGraphSelector::GraphContext* c =
        _graphSelector ? _graphSelector->CurrentContext() : nullptr;
    return c ? c->Graph() : nullptr;
}

void WorldGraphManager::Init() {
    if (!UseGraphs()) return;
    WorldGraphSelector* selector = _customGraphSelector.get();
    // A custom selector takes precedence and may work without _worldGraph; only the default
    // selector requires it.
    if (!selector) {
        if (!_worldGraph) throw std::runtime_error("Graph not assigned!.");
        _defaultSelector = std::make_unique<DefaultWorldGraphSelector>();
        selector = _defaultSelector.get();
    }
    // A non-owning pointer into one of the two unique_ptrs, so replacing the selector in use
    // requires another Init. It is set before the selector's own Init runs, so calls back into
    // this manager already find it.
    _graphSelector = selector;
    selector->Init(this);
}

void WorldGraphManager::BeforeStartScenesLoad(const std::vector<std::string>& paths) {
    if (!UseGraphs()) return;
    const WorldGraphResolver* resolver = CurrentResolver();
    if (!resolver) return;
    // The order of the paths decides: if the second and third both belong to the graph, the second
    // becomes the entry. It is only recorded here; no load starts.
    for (const std::string& path : paths) {
        SceneHandle* handle = nullptr;
        if (resolver->TryGetHandleFromScenePath(path, handle)) {
            _entryLevel = handle;
            SceneManager::Log("Entry level found: \"" + path + "\"", this, engine::LogType::Info);
            return;
        }
    }
}

void WorldGraphManager::AfterAllStartScenesLoaded() {
    if (!UseGraphs() || !_loadFromSave) return;
    const WorldGraphResolver* resolver = CurrentResolver();
    if (!resolver) return;
    // An unknown saved GUID resolves to the graph's entry, so a save that names a removed scene
    // still yields a level.
    const WorldGraphResolver::ResolveResult r =
        resolver->ResolveGUID(_references.NextLevelGUID.Value());
    if (r && r.connectedHandle) {
        _entryLevel = r.connectedHandle;
        LoadLevel(_entryLevel.get());
    }
}

// ---- loading -----------------------------------------------------------------------------------

bool WorldGraphManager::LoadLevel(SceneHandle* levelHandle) {
    // Tested before the null check, so a null handle during a load is reported as busy; the
    // message therefore guards against null itself.
    if (IsLoading()) {
        SceneManager::Log("Level " + (levelHandle ? levelHandle->Path() : std::string()) +
                              " cannot be loaded, due to another loading operation",
                          this, engine::LogType::Info);
        return false;
    }
    if (!levelHandle) {
        SceneManager::Log("LoadLevel: no level handle given", this, engine::LogType::Error);
        return false;
    }
    // The routine's first steps run before this assignment. True tells the caller that the load
    // has started, not that the level is there.
    _loadingOperation = StartRoutine(LoadRoutine(levelHandle));
    return true;
}

// The handle is held as a Ref because the routine suspends during the unload; it is read again
// afterwards and the load is dropped if the object has gone.
engine::Routine WorldGraphManager::LoadRoutine(engine::Ref<SceneHandle> levelHandle) {
    // Lives in the coroutine frame, so the running mark is removed on an early co_return or an
    // exception as well as at the normal end.
    const LoadInProgress loading;
    co_await UnloadRoutine();
    SceneHandle* level = levelHandle.get();
    if (!level) co_return;
    // Stored before the scene loads, so a save made while playing resumes this level.
    // CompleteLevel later replaces it with the following level's GUID.
    _references.NextLevelGUID.SetValue(level->GUID());
    // The environment goes first so that it is in place when the level's after-load listeners run
    // and OnLevelLoad picks the active scene.
    if (SceneHandle* environment = level->Environment()) {
        Environment().NotifyBeforeLoad(this, environment);
        co_await SceneManager::LoadSceneAsync(
            environment, engine::LoadSceneMode::Additive,
            [this](engine::Scene* scene, engine::LoadSceneMode mode) {
                OnEnvironmentLoad(scene, mode);
            });
    }
    Level().NotifyBeforeLoad(this, level);
    co_await SceneManager::LoadSceneAsync(
        level, engine::LoadSceneMode::Additive,
        [this](engine::Scene* scene, engine::LoadSceneMode mode) { OnLevelLoad(scene, mode); });
    // The routine is still running here, so IsLoading stays true through _runningLoad until
    // `loading` is destroyed.
    _loadingOperation = {};
}

// Works on the shared workflows, so it also unloads scenes that another manager loaded. Each
// workflow is cleared only after its unload finishes, which keeps its handle readable meanwhile.
engine::Routine WorldGraphManager::UnloadRoutine() {
    SceneWorkflow& level = Level();
    if (engine::Scene* scene = level.Scene()) {
        co_await SceneManager::UnloadSceneAsync(scene);
        level.Clear();
    }
    SceneWorkflow& environment = Environment();
    if (engine::Scene* scene = environment.Scene()) {
        co_await SceneManager::UnloadSceneAsync(scene);
        environment.Clear();
    }
    // Cleared last, so the static entry points still reach the old manager while the scenes
    // unload.
    _currentManager = nullptr;
}

void WorldGraphManager::OnEnvironmentLoad(engine::Scene* scene, engine::LoadSceneMode) {
    // Set before notifying, so listeners can already use the static entry points.
    _currentManager = this;
    Environment().NotifyAfterLoad(this, scene);
}

void WorldGraphManager::OnLevelLoad(engine::Scene* scene, engine::LoadSceneMode) {
    _currentManager = this;
    _levelCompleted = false;
    // Copied before the listeners run, so they read the new level's number. With 2 levels
    // completed it becomes 2 and stays 2 when completing this level raises the count to 3.
    _references.CurrentLevelNumber.SetValue(_references.CompletedLevelsCount.Value());
    // The load routine is still waiting at this point, so a LoadLevel call from a listener is
    // refused.
    Level().NotifyAfterLoad(this, scene);
    // The environment is preferred as the active scene; the level is tried only when that fails.
    if (!Environment().TrySetActive()) Level().TrySetActive();
}

// ---- level flow --------------------------------------------------------------------------------

void WorldGraphManager::CompleteLevel() {
    SceneWorkflow& level = Level();
    // A level counts once: a second completion before the next level has loaded (a double tap,
    // a completion while the unload runs) would count it again and skip a level number.
    if (_levelCompleted) {
        SceneManager::Log("Level " + (level.Handle() ? level.Handle()->Path() : std::string()) +
                              " is already completed",
                          this, engine::LogType::Info);
        return;
    }
    // Set before any listener runs, so a listener that calls CompleteLevel again stops at the
    // check above instead of recursing.
    _levelCompleted = true;
    // These listeners still see the old count and stored GUID; the AfterLevelCompletion ones see
    // the new values.
    BeforeLevelCompletion().Invoke(this, level.Handle(), level.Scene());
    SceneHandle* next = nullptr;
    const std::string guid = TryGetNextLevel(next) ? next->GUID() : std::string();
    // A count that can go no higher stays where it is rather than wrap round to a negative one.
    const int completed = _references.CompletedLevelsCount.Value();
    _references.CompletedLevelsCount.SetValue(
        completed == std::numeric_limits<int>::max() ? completed : completed + 1);
    _references.NextLevelGUID.SetValue(guid);
    AfterLevelCompletion().Invoke(this, level.Handle(), level.Scene());
    // Comes last, so a save triggered here also includes what the AfterLevelCompletion listeners
    // changed.
    if (_references.LevelCompleted.HasReference()) _references.LevelCompleted.Invoke();
}

void WorldGraphManager::ReloadLevel() {
    SceneWorkflow& level = Level();
    if (!level.Loaded()) return;
    // Announces the request: listeners hear it even if LoadLevel then refuses because another load
    // is running.
    BeforeLevelReload().Invoke(this, level.Handle(), level.Scene());
    // The handle is read now because UnloadRoutine clears the workflow it comes from.
    LoadLevel(level.Handle());
}

// Steps from the loaded level, not from the stored NextLevelGUID, so it works without a completion
// and leaves the count alone.
void WorldGraphManager::LoadNextLevel() {
    SceneHandle* next = nullptr;
    if (TryGetNextLevel(next))
        LoadLevel(next);
    else
        SceneManager::Log("Next level not found", this, engine::LogType::Info);
}

void WorldGraphManager::LoadPreviousLevel() {
    SceneHandle* previous = nullptr;
    if (TryGetPreviousLevel(previous))
        LoadLevel(previous);
    else
        SceneManager::Log("Previous level not found", this, engine::LogType::Info);
}

bool WorldGraphManager::TryGetNextLevel(SceneHandle*& level) const {
    // Nulled first, so the caller gets null on each false return.
    level = nullptr;
    // No level handle (between one level's unload and the next one's before-load) or no graph:
    // there is nothing to go on from.
    const WorldGraphResolver* resolver = CurrentResolver();
    SceneHandle* current = Level().Handle();
    if (!resolver || !current) return false;
    const WorldGraphResolver::ResolveResult r = resolver->ResolveNext(current);
    if (!r || !r.connectedHandle) return false;
    level = r.connectedHandle.get();
    return true;
}

// The mirror of TryGetNextLevel. With the linear resolver, a level that cannot be reached from the
// entry has no previous one.
bool WorldGraphManager::TryGetPreviousLevel(SceneHandle*& level) const {
    level = nullptr;
    const WorldGraphResolver* resolver = CurrentResolver();
    SceneHandle* current = Level().Handle();
    if (!resolver || !current) return false;
    const WorldGraphResolver::ResolveResult r = resolver->ResolvePrevious(current);
    if (!r || !r.connectedHandle) return false;
    level = r.connectedHandle.get();
    return true;
}

// Reads the configured fields rather than _graphSelector, so it works before Init. Null graphs are
// dropped; duplicates are kept.
std::vector<WorldGraph*> WorldGraphManager::GetUsedGraphs() const {
    std::vector<WorldGraph*> out;
    if (WorldGraph* g = _worldGraph.get()) out.push_back(g);
    if (_customGraphSelector)
        for (WorldGraph* g : _customGraphSelector->GetAdditionalGraphs())
            if (g) out.push_back(g);
    return out;
}

}  // namespace brindle
