#pragma once
// The runtime: owner of the loaded scenes, the component call lists, the routine scheduler and the
// clock, and the frame loop that drives them all. One runtime exists at a time (the game's, or a
// test's); engine services reach it through Runtime::Current().
//
// Frame order:
//   input -> physics steps (FixedUpdate, after-fixed-update systems, physics step, physics
//   callbacks) -> Update -> routines and delayed tasks -> LateUpdate -> after-late-update systems
//   -> render -> end-of-frame routines -> destruction of destroyed objects -> scene loads and
//   unloads that are due.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/callback_list.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class Component;
class SceneObject;
class AssetDatabase;
class DelayedTasks;

enum class Phase {
    Input,
    BeforeFixedUpdate,
    AfterFixedUpdate,  // fixed-step tween engine
    PhysicsStep,       // world step and its trigger and collision callbacks
    AfterUpdate,
    AfterLateUpdate,  // late tween engine
    Render,
    Count
};

enum class StartupPhase { AfterCodeLoaded, BeforeFirstSceneLoad, AfterFirstSceneLoad };

// A long-lived per-runtime service (the physics world, ...): made on demand, destroyed after every
// scene is gone and before the runtime's assets.
class RuntimeService {
  public:
    virtual ~RuntimeService() = default;
};

struct BuildSettings {
    std::vector<std::string> scenes;                // build index = position
    std::vector<std::string> layers;                // 32 names, empty for unnamed
    int LayerIndex(const std::string& name) const;  // -1 when unknown
};

struct RuntimeConfig {
    std::string assetsRoot = "assets";    // folder of build.json, settings/, scenes/, ...
    std::string dataDir;                  // persistent data directory (created on demand)
    float fixedFrameStep = 1.0f / 60.0f;  // > 0: every frame advances the clock by this much
    bool headless = true;
    int sceneLoadFrames = 2;  // frames an asynchronous load takes
};

class Runtime {
  public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    static Runtime& Get();  // throws when there is none

    const RuntimeConfig& config() const { return config_; }
    TimeState& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedTasks& delayedTasks() { return *delayedTasks_; }
    AssetDatabase& assets() { return *assets_; }
    BuildSettings& buildSettings() { return build_; }
    const std::string& persistentDataPath() const { return config_.dataDir; }

    // Loads build.json; false (with the error logged) when it is missing or malformed.
    bool LoadBuildSettings();
    // Start-up: hooks once code is loaded, hooks before the first scene, the first scene of the
    // build list (loaded at once), hooks after it.
    bool Boot();
    void AddStartupHook(StartupPhase phase, std::function<void()> hook);
    void RunStartupHooks(StartupPhase phase);

    // One frame. `realDelta` is the wall-clock step in windowed runs (ignored with a fixed step).
    void Frame(float realDelta = 0);
    // Phase systems run at their place in the frame (physics, tween engines, renderer, input).
    ListenerToken AddPhaseCallback(Phase phase, std::function<void()> fn);
    void RemovePhaseCallback(Phase phase, ListenerToken token);

    template <class T>
    T* FindService() const {
        for (const auto& [type, service] : services_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(service.get());
        return nullptr;
    }
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *service;
        services_.emplace_back(std::type_index(typeid(T)), std::move(service));
        return ref;
    }

    // Application events.
    CallbackList<void(bool)>& focusChanged() { return focusChanged_; }
    CallbackList<void(bool)>& pauseChanged() { return pauseChanged_; }
    CallbackList<void()>& quitting() { return quitting_; }
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    // Asks the loop to stop after this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The quit path: quit notifications, then every scene (the kept-alive one last) is destroyed.
    void Shutdown();
    bool isShutDown() const { return shutDown_; }

    // Scenes.
    Scene* activeScene() const { return activeScene_; }
    bool SetActiveScene(Scene* scene);
    Scene* persistentScene() { return persistent_.get(); }
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByPath(const std::string& path) const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetSceneByBuildIndex(int index) const;
    std::string ScenePathByBuildIndex(int index) const;
    int BuildIndexOfPath(const std::string& path) const;
    // Loads a scene of the build list: done by the end of this frame.
    bool LoadScene(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // Completes over `sceneLoadFrames` frames; null when the path is not in the build list.
    AsyncOperationPtr LoadSceneAsync(const std::string& path,
                                     LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationPtr UnloadSceneAsync(Scene* scene);
    // Runs the lifecycle of root objects that were made dormant (content read into `scene`).
    void WakeDormantRoots(Scene& scene);
    // An empty scene made at run time (not from the build list).
    Scene* CreateScene(const std::string& name);
    CallbackList<void(Scene*, LoadSceneMode)>& sceneLoaded() { return sceneLoaded_; }
    CallbackList<void(Scene*)>& sceneUnloaded() { return sceneUnloaded_; }
    CallbackList<void(Scene*, Scene*)>& activeSceneChanged() { return activeSceneChanged_; }

    // Every live component of type T in the loaded scenes (active only unless asked).
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false);
    template <class T>
    T* FindFirst(bool includeInactive = false);
    SceneObject* FindObject(const std::string& name) const;

    // Bookkeeping used by scene objects and components.
    void OnComponentEnabled(Component* c);
    void OnComponentDisabled(Component* c);
    void QueueDestroy(SceneObject* o);
    void QueueDestroy(Component* c);
    void ForEachRoot(const std::function<void(SceneObject*)>& f, bool includePersistent = true);

  private:
    struct CallList {
        std::vector<Component*> items;
        std::vector<Component*> pending;
        bool iterating = false;
        bool holes = false;
        void Add(Component* c);
        void Remove(Component* c);
        void Merge();
    };
    struct PendingLoad {
        std::string path;
        LoadSceneMode mode;
        AsyncOperationPtr op;
        int framesLeft;
    };
    struct PendingUnload {
        Scene* scene;
        AsyncOperationPtr op;
        int framesLeft;
    };

    template <void (Component::*Fn)()>
    void Dispatch(CallList& list);
    void RunStarts();
    void RunPhase(Phase p);
    void FixedSteps();
    void ProcessDestroys();
    void ProcessSceneOperations();
    Scene* BuildScene(const std::string& path, LoadSceneMode mode);
    void DestroyScene(Scene* scene);
    void AdvanceClock(float realDelta);
    void Notify(const std::function<void()>& notification);

    RuntimeConfig config_;
    TimeState time_;
    RoutineScheduler routines_;
    std::unique_ptr<DelayedTasks> delayedTasks_;
    std::unique_ptr<AssetDatabase> assets_;
    BuildSettings build_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<PendingUnload> pendingUnloads_;

    CallList update_, fixedUpdate_, lateUpdate_;
    std::vector<Component*> pendingStart_;
    std::vector<ObjectId> destroyObjects_;
    std::vector<ObjectId> destroyComponents_;

    CallbackList<void()> phases_[static_cast<int>(Phase::Count)];
    std::vector<std::function<void()>> startupHooks_[3];

    CallbackList<void(bool)> focusChanged_, pauseChanged_;
    CallbackList<void()> quitting_;
    CallbackList<void(Scene*, LoadSceneMode)> sceneLoaded_;
    CallbackList<void(Scene*)> sceneUnloaded_;
    CallbackList<void(Scene*, Scene*)> activeSceneChanged_;

    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeService>>> services_;
    bool lastSceneLoadOk_ = true;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {

template <class T>
std::vector<T*> Runtime::FindAll(bool includeInactive) {
    std::vector<T*> out;
    ForEachRoot([&](SceneObject* root) {
        for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    });
    return out;
}

template <class T>
T* Runtime::FindFirst(bool includeInactive) {
    T* found = nullptr;
    ForEachRoot([&](SceneObject* root) {
        if (!found) found = root->GetComponentInChildren<T>(includeInactive);
    });
    return found;
}

}  // namespace engine
