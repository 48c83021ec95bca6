/*
 * Keeps the static state behind scene handling: the modules, the load callbacks by path and the
 * active handle. Init reads the settings and, if their flag is set, calls ExecuteInitSequence,
 * which collects the modules, hooks the runtime's scene events and runs Startup as a routine on a
 * lasting engine object. Startup leads the modules through their start phases around the loading
 * of the start scenes. Destroying the engine object triggers Shutdown, which unhooks the events
 * and destructs the modules. LoadSceneAsync files a callback under the scene's path, and
 * OnSceneLoaded fires it.
 */
#include "scenes/scene_manager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "scenes/world_graph_project_settings.h"
#include "scenes/world_graph_resolver.h"

namespace brindle {
namespace {

engine::Runtime& Rt() {
    return engine::Runtime::Get();
}

// A load asked for with LoadScene is done by the end of the frame after it was asked; a start
// scene that is still missing after this many frames was unloaded again by someone else, and the
// start-up goes on without it.
constexpr int kStartSceneWaitFrames = 4;

}  // namespace

// ---- engine component ----------------------------------------------------------------------

SceneManager::Engine* SceneManager::Engine::Create() {
    engine::SceneObject* object = engine::SceneObject::Create("scene_manager_engine");
    Engine* component = object->AddComponent<Engine>();
    _instance = component;
    // Has to outlive scene loads: Startup runs on this object while scenes are loading, and its
    // destruction is the signal for Shutdown.
    object->KeepAliveAcrossSceneLoads();
    return component;
}

engine::RoutineHandle SceneManager::Engine::Run(engine::Routine routine) {
    // Without an engine object the routine is not started and the caller gets an empty handle.
    Engine* e = _instance.get();
    if (!e) {
        engine::Log::Error("SceneManager: the scene manager's engine object does not exist");
        return {};
    }
    return e->StartRoutine(std::move(routine));
}

void SceneManager::Engine::OnDestroy() {
    // Reaches Shutdown, which ExecuteInitSequence registers right after creating the object.
    _onDestroy.Invoke();
}

engine::RoutineHandle SceneManagerModuleBase::StartRoutine(engine::Routine routine) {
    return SceneManager::Engine::Run(std::move(routine));
}

// ---- state -----------------------------------------------------------------------------------

WorldGraphProjectSettings* SceneManager::settings() {
    // Read on first use as well as by Init: the start-up component may run the init sequence
    // before the after-first-scene hooks do.
    if (!_settings) _settings = WorldGraphProjectSettings::Get();
    // Null when no settings are loaded. Only a found asset is kept, so a failed lookup is tried
    // again on the next call.
    return _settings.get();
}

SceneManager::Logger* SceneManager::logger() {
    // Made on first use, after the object table, so that it is also gone before the table is.
    static Logger instance;
    return &instance;
}

// Only forgets the static state. Removing the event hooks and calling Destruct on the modules is
// the work of Shutdown, which needs _modules still filled.
void SceneManager::ResetState() {
    _loadCallbacks.clear();
    _activeHandle = nullptr;
    _modules.clear();
    _settings = nullptr;
    Engine::_instance = nullptr;
}

// ---- init sequence ---------------------------------------------------------------------------

void SceneManager::Init() {
    _settings = WorldGraphProjectSettings::Get();
    WorldGraphProjectSettings* s = _settings.get();
    if (!s) {
        Log("WorldGraphProjectSettings has not been loaded; no scene manager module is started",
            logger(), engine::LogType::Error);
        return;
    }
    // With the flag off, nothing starts here and the sequence waits for an
    // ExecuteBrindleInitSequence component.
    if (s->ExecuteInitSequence()) ExecuteInitSequence();
}

void SceneManager::ExecuteInitSequence() {
    WorldGraphProjectSettings* s = settings();
    if (!s) {
        Log("WorldGraphProjectSettings has not been loaded; the init sequence cannot run", logger(),
            engine::LogType::Error);
        return;
    }
    // A missing entry is logged with its index and skipped, so the rest still start: {A, null, B}
    // adds A and B and reports index 1.
    const std::vector<ISceneManagerModule*> modules = s->GetSceneManagerModules();
    for (size_t i = 0; i < modules.size(); ++i) {
        if (modules[i]) {
            _modules.push_back(modules[i]);
        } else {
            Log(s->name() + ": manager at index " + std::to_string(i) + " is missing", logger(),
                engine::LogType::Error);
        }
    }
    engine::Runtime& rt = Rt();
    // The hooks and the engine object come before Startup: its loads have to reach OnSceneLoaded,
    // and Run needs an existing component to start the routine on.
    rt.sceneLoaded().Add(&SceneManager::OnSceneLoaded);
    rt.activeSceneChanged().Add(&SceneManager::OnActiveSceneChanged);
    Engine::Create();
    Engine::RegisterOnDestroy(&SceneManager::Shutdown);
    Engine::Run(Startup());
}

engine::Routine SceneManager::Startup() {
    // A copy, because the routine is suspended over several frames and ResetState may clear
    // _modules in the meantime.
    const std::vector<ISceneManagerModule*> modules = _modules;
    // Each module finishes Init before the first one gets BeforeStartScenesLoad, so in the later
    // phases modules can count on each other being initialized.
    for (ISceneManagerModule* m : modules) m->Init();

    std::vector<SceneHandle*> startScenes;
    if (WorldGraphProjectSettings* s = settings())
        if (WorldGraph* initGraph = s->InitGraph())
            startScenes = LinearResolver::CollectScenes(initGraph, false).ToVector();

    // Taken before any start scene is requested, so the modules see just the scenes that were
    // already open.
    const std::vector<std::string> loaded = GetLoadedScenesPaths();
    for (ISceneManagerModule* m : modules) m->BeforeStartScenesLoad(loaded);

    // The scene the game opened with is usually the first start scene: it is not loaded twice.
    if (!startScenes.empty() && Rt().GetSceneByPath(startScenes.front()->Path()))
        startScenes.erase(startScenes.begin());
    std::vector<std::string> requested;
    // Only accepted requests are waited for. A refused path would not appear and would hold the
    // wait until its frame limit.
    for (SceneHandle* h : startScenes)
        if (LoadScene(h, engine::LoadSceneMode::Additive)) requested.push_back(h->Path());

    co_await engine::NextFrame{};
    // Counted from the frame in which the routine resumes: resuming in frame 101 sets the limit at
    // 105.
    const int64_t giveUpAt = engine::Time::frameCount() + kStartSceneWaitFrames;
    // The condition may capture requested by reference because the local lives in the coroutine's
    // frame, which persists while the routine is suspended. With nothing requested the condition
    // is true at once.
    co_await engine::WaitUntil{[&requested, giveUpAt] {
        if (engine::Time::frameCount() >= giveUpAt) return true;
        for (const std::string& path : requested)
            if (!engine::Runtime::Get().GetSceneByPath(path)) return false;
        return true;
    }};

    // Also reached when the frame limit ends the wait, so a module has to check for a particular
    // start scene before relying on it.
    for (ISceneManagerModule* m : modules) m->AfterAllStartScenesLoaded();
}

void SceneManager::Shutdown() {
    // Current may give null, and then there are no hooks left to remove; the modules are
    // destructed either way.
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        rt->sceneLoaded().Remove(&SceneManager::OnSceneLoaded);
        rt->activeSceneChanged().Remove(&SceneManager::OnActiveSceneChanged);
    }
    // Loops over a copy, so that a Destruct that leads to a change of _modules does not invalidate
    // the iteration.
    const std::vector<ISceneManagerModule*> modules = _modules;
    for (ISceneManagerModule* m : modules) m->Destruct();
}

// ---- loading -----------------------------------------------------------------------------------

bool SceneManager::LoadScene(const SceneHandle* handle, engine::LoadSceneMode loadMode) {
    if (!handle) {
        Log("LoadScene: no scene handle given", logger(), engine::LogType::Error);
        return false;
    }
    if (!Rt().LoadScene(handle->Path(), loadMode)) {
        Log("Scene handle " + handle->ToString() + " names scene \"" + handle->Path() +
                "\", which is not in the build list",
            logger(), engine::LogType::Error);
        return false;
    }
    // True means that the request was accepted; the scene itself may not be loaded yet.
    return true;
}

engine::Routine SceneManager::LoadSceneAsync(engine::Ref<SceneHandle> handle,
                                             engine::LoadSceneMode loadMode,
                                             std::function<SceneLoadCallback> onLoad) {
    SceneHandle* h = handle.get();
    if (!h) {
        Log("LoadSceneAsync: no scene handle given", logger(), engine::LogType::Error);
        co_return;
    }
    const std::string path = h->Path();
    engine::ListenerToken token;
    if (onLoad) {
        // Registered before the load is requested, so that even a load finishing at once finds its
        // callback. Callers waiting for the same path share one list.
        auto& list = _loadCallbacks[path];
        if (!list) list = std::make_shared<LoadCallbacks>();
        token = list->Add(std::move(onLoad));
    }
    engine::AsyncOperationPtr op = Rt().LoadSceneAsync(path, loadMode);
    if (!op) {
        // The engine refused: the callback could never fire, so it does not stay registered.
        if (token) {
            // Other callers may be waiting in the same list, so only this call's callback is
            // removed, and the entry goes only once the list is empty.
            const auto it = _loadCallbacks.find(path);
            if (it != _loadCallbacks.end()) {
                it->second->Remove(token);
                if (it->second->Empty()) _loadCallbacks.erase(it);
            }
        }
        Log("Scene handle " + h->ToString() + " names scene \"" + path +
                "\", which is not in the build list",
            logger(), engine::LogType::Error);
        co_return;
    }
    // The callback is not called from here. OnSceneLoaded fires it by path, so another load of the
    // same scene that finishes earlier sets it off too.
    co_await op;
}

engine::Routine SceneManager::UnloadSceneAsync(engine::Scene* scene) {
    engine::AsyncOperationPtr op = Rt().UnloadSceneAsync(scene);
    co_await op;
}

std::vector<std::string> SceneManager::GetLoadedScenesPaths() {
    std::vector<std::string> out;
    engine::Runtime& rt = Rt();
    // Null scenes are left out, so the result can be shorter than sceneCount.
    for (int i = 0; i < rt.sceneCount(); ++i)
        if (engine::Scene* s = rt.GetSceneAt(i)) out.push_back(s->path());
    return out;
}

void SceneManager::LoadScenesAdditive(const std::vector<SceneHandle*>& handles) {
    // A null or refused handle is logged by LoadScene and the loop goes on with the next one.
    for (SceneHandle* h : handles) LoadScene(h, engine::LoadSceneMode::Additive);
}

void SceneManager::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode) {
    if (!scene) return;
    const auto it = _loadCallbacks.find(scene->path());
    if (it == _loadCallbacks.end()) return;
    // Taken out before the call, so that a callback registering for the same path again waits for
    // the next load instead of being dropped with this list.
    std::shared_ptr<LoadCallbacks> list = std::move(it->second);
    _loadCallbacks.erase(it);
    try {
        list->Invoke(scene, mode);
    } catch (const std::exception& e) {
        // The failed list stays registered and fires again at the next load of the path; the
        // error is reported like any other failure of an engine notification.
        auto& slot = _loadCallbacks[scene->path()];
        // The failed list goes back only into an empty slot. If a callback registered anew for
        // this path during Invoke, that newer list is kept instead.
        if (!slot) slot = std::move(list);
        engine::Log::Exception(e.what(), logger());
    }
}

void SceneManager::OnActiveSceneChanged(engine::Scene*, engine::Scene* next) {
    SceneHandle* active = _activeHandle.get();
    if (!active) return;
    // Drops the handle once another scene becomes active. After a switch through SetActiveScene
    // the new path matches the handle already set there, so it is kept.
    if (!next || !Compare(active->Path(), next->path())) _activeHandle = nullptr;
}

// ---- comparisons -------------------------------------------------------------------------------

bool SceneManager::Compare(const SceneHandle* handle, const engine::Scene* scene) {
    return scene && Compare(handle, scene->path());
}

bool SceneManager::Compare(const SceneHandle* handle, const std::string& path) {
    // A handle without a build reference matches nothing, even when its path text is equal.
    return handle && handle->HasReference() && Compare(handle->Path(), path);
}

bool SceneManager::Compare(const std::string& a, const std::string& b) {
    // Ignores case, so "Scenes/Hub" equals "scenes/hub". The size test comes first because
    // std::equal would otherwise read past the end of a shorter b. The unsigned char parameters
    // matter as well: std::tolower is undefined for negative values other than EOF.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::vector<SceneHandle*> SceneManager::Except(const std::vector<SceneHandle*>& handles,
                                               const std::vector<engine::Scene*>& scenes) {
    // Reduces the scenes to their paths, skipping null ones, and leaves the filtering to the
    // overload below.
    std::vector<std::string> paths;
    for (const engine::Scene* s : scenes)
        if (s) paths.push_back(s->path());
    return Except(handles, paths);
}

std::vector<SceneHandle*> SceneManager::Except(const std::vector<SceneHandle*>& handles,
                                               const std::vector<std::string>& paths) {
    std::vector<SceneHandle*> out;
    // Keeps order and duplicates and drops null handles: {A, null, B, B} without A's path gives
    // {B, B}. Paths are compared exactly here, with case, unlike in Compare.
    for (SceneHandle* h : handles)
        if (h && std::find(paths.begin(), paths.end(), h->Path()) == paths.end()) out.push_back(h);
    return out;
}

// ---- log and activation ------------------------------------------------------------------------

void SceneManager::Log(std::string_view message, const engine::Object* from,
                       engine::LogType logType) {
    // Stands in when the registry gives no type for the sender; a null sender also leaves the name
    // in brackets empty.
    std::string typeName = "Object";
    if (const engine::TypeInfo* t = engine::TypeOf(from)) typeName = t->shortName();
    const std::string fromName = from ? from->name() : std::string();
    std::string line = typeName + " (" + fromName + "): ";
    line += message;
    engine::Log::Write(logType, line, from);
}

bool SceneManager::SetActiveScene(engine::Scene* scene, SceneHandle* handle) {
    engine::Runtime& rt = Rt();
    // False here means that nothing had to change; the stored handle is left as it was.
    if (scene == rt.activeScene()) return false;
    // Set before the switch, because OnActiveSceneChanged checks this handle against the new
    // scene's path and would clear the previous one.
    _activeHandle = handle;
    return rt.SetActiveScene(scene);
}

bool SceneManager::SetActiveScene(SceneHandle* handle) {
    engine::Scene* scene = GetSceneFromHandle(handle);
    if (!scene) {
        engine::Log::Info(
            "Scene for handle " + (handle ? handle->ToString() : std::string()) + " not found!",
            logger());
        return false;
    }
    // The result is ignored, so a scene that was already active counts as success.
    SetActiveScene(scene, handle);
    return true;
}

engine::Scene* SceneManager::GetActiveScene() {
    return Rt().activeScene();
}

// Null for a missing handle as well as for a scene that is not loaded, so callers need a single
// check.
engine::Scene* SceneManager::GetSceneFromHandle(const SceneHandle* handle) {
    if (!handle) return nullptr;
    return Rt().GetSceneByPath(handle->Path());
}

}  // namespace brindle
