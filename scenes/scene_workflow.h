#pragma once
// Progress of loading one kind of scene (a level, or a level's environment), published for the
// user interface, the shop, analytics and debug tools.
#include "engine/core/callback_list.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "scenes/scene_handle.h"

namespace brindle {

class WorldGraphManager;

// Invoked with the manager first.
using HandleEventCallback = void(WorldGraphManager* manager, SceneHandle* handle);
using HandleAndSceneEventCallback = void(WorldGraphManager* manager, SceneHandle* handle,
                                         engine::Scene* scene);
using EventCallback = void(WorldGraphManager* manager);
using SceneEventCallback = void(WorldGraphManager* manager, engine::Scene* scene);

class SceneWorkflow {
  public:
    engine::CallbackList<HandleEventCallback> BeforeLoad;
    engine::CallbackList<HandleAndSceneEventCallback> AfterLoad;

    // The handle being or last loaded.
    SceneHandle* Handle() const { return _handle.get(); }
    // The loaded scene; null when there is none (also once it has been unloaded by anyone).
    engine::Scene* Scene() const;
    bool Loading() const { return _loading; }
    bool Loaded() const { return Handle() && Scene() && !_loading; }

    // Handle set, loading, no scene; then the before-load listeners.
    void NotifyBeforeLoad(WorldGraphManager* manager, SceneHandle* handle);
    // Scene set, no longer loading; then the after-load listeners.
    void NotifyAfterLoad(WorldGraphManager* manager, engine::Scene* scene);
    // Makes the loaded scene active through the scene manager; false when nothing is loaded.
    bool TrySetActive();
    void Clear();

  private:
    engine::Ref<SceneHandle> _handle;
    // Scenes are owned by the runtime and go when they are unloaded, so the scene is kept by its
    // runtime handle number and looked up, never as a pointer that could dangle.
    int _sceneId = 0;
    bool _loading = false;
};

}  // namespace brindle
