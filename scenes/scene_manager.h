#pragma once
// The scene manager: once the first scene has loaded it runs the framework's init sequence (starts
// the modules named in the world graph settings, loads the start scenes of the init graph, relays
// the engine's scene notifications), and it wraps scene loading, unloading and activation for the
// modules, remembering which handle the active scene belongs to.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "scenes/scene_handle.h"
#include "scenes/scene_manager_module.h"

namespace brindle {

class WorldGraphProjectSettings;

class SceneManager {
  public:
    using SceneLoadCallback = void(engine::Scene* scene, engine::LoadSceneMode loadMode);
    using SceneUnloadCallback = void(engine::Scene* scene);

    // The context object of the scene manager's own log lines.
    class Logger final : public engine::Object {
      public:
        Logger() { set_name("SceneManager"); }
        std::string ToString() const { return "SceneManager"; }
    };

    // The long-lived component that runs every routine of the scene manager and its modules; it
    // lives on "scene_manager_engine", kept alive across scene loads.
    class Engine final : public engine::Component {
      public:
        static inline engine::Ref<Engine> _instance;

        static Engine* Create();
        static Engine* Instance() { return _instance.get(); }
        // Called when the engine object is destroyed (normally at quit).
        template <class... A>
        static void RegisterOnDestroy(A&&... action) {
            if (Engine* e = _instance.get()) e->_onDestroy.Add(std::forward<A>(action)...);
        }
        // Starts `routine` on the engine component; an empty handle when there is none.
        static engine::RoutineHandle Run(engine::Routine routine);

        void OnDestroy() override;

      private:
        engine::CallbackList<void()> _onDestroy;
    };

    SceneManager() = delete;

    // Start-up hook (after the first scene has loaded): reads the settings and runs the init
    // sequence when the settings ask for it.
    static void Init();
    static void ExecuteInitSequence();

    // Asks the engine to load the handle's scene; it is loaded by the end of the frame. False (with
    // an error naming the handle) when the engine refuses.
    static bool LoadScene(const SceneHandle* handle, engine::LoadSceneMode loadMode);
    // Loads asynchronously and waits; `onLoad` runs at the first load of the handle's exact path.
    static engine::Routine LoadSceneAsync(engine::Ref<SceneHandle> handle,
                                          engine::LoadSceneMode loadMode,
                                          std::function<SceneLoadCallback> onLoad = {});
    static engine::Routine UnloadSceneAsync(engine::Scene* scene);
    static std::vector<std::string> GetLoadedScenesPaths();
    static void LoadScenesAdditive(const std::vector<SceneHandle*>& handles);

    static bool Compare(const SceneHandle* handle, const engine::Scene* scene);
    static bool Compare(const SceneHandle* handle, const std::string& path);
    static bool Compare(const std::string& pathA, const std::string& pathB);
    // The handles whose path is not among the scenes' paths (exact match), in order.
    static std::vector<SceneHandle*> Except(const std::vector<SceneHandle*>& handles,
                                            const std::vector<engine::Scene*>& scenes);
    static std::vector<SceneHandle*> Except(const std::vector<SceneHandle*>& handles,
                                            const std::vector<std::string>& paths);

    // "{type name} ({name of from}): {message}" at `logType`, with `from` as the context.
    static void Log(std::string_view message, const engine::Object* from,
                    engine::LogType logType = engine::LogType::Info);

    static bool SetActiveScene(engine::Scene* scene, SceneHandle* handle);
    static bool SetActiveScene(SceneHandle* handle);
    static engine::Scene* GetActiveScene();
    // The loaded scene at the handle's path; null when none is loaded there.
    static engine::Scene* GetSceneFromHandle(const SceneHandle* handle);
    static SceneHandle* ActiveHandle() { return _activeHandle.get(); }

    template <class T>
    static bool TryGetModule(T*& module) {
        for (ISceneManagerModule* m : _modules)
            if (T* t = dynamic_cast<T*>(m)) {
                module = t;
                return true;
            }
        module = nullptr;
        return false;
    }
    static const std::vector<ISceneManagerModule*>& Modules() { return _modules; }

    static WorldGraphProjectSettings* settings();
    static Logger* logger();

    // Forgets everything of a previous run (a new runtime starts the scene manager afresh).
    static void ResetState();

  private:
    static engine::Routine Startup();
    static void Shutdown();
    static void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    static void OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next);

    using LoadCallbacks = engine::CallbackList<SceneLoadCallback>;
    static inline std::map<std::string, std::shared_ptr<LoadCallbacks>> _loadCallbacks;
    static inline engine::Ref<SceneHandle> _activeHandle;
    static inline std::vector<ISceneManagerModule*> _modules;
    static inline engine::Ref<WorldGraphProjectSettings> _settings;
};

}  // namespace brindle
