/*
 * Follows one scene load from its before to its after notification, updating the stored state
 * ahead of the listeners, so a listener that queries the workflow already sees the new phase.
 */
#include "scenes/scene_workflow.h"

#include "engine/core/runtime.h"
#include "scenes/scene_manager.h"

namespace brindle {

engine::Scene* SceneWorkflow::Scene() const {
    // Zero means no scene, so the lookup stops before asking the runtime.
    if (_sceneId == 0) return nullptr;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return nullptr;
    for (int i = 0; i < rt->sceneCount(); ++i)
        if (engine::Scene* s = rt->GetSceneAt(i); s && s->handle() == _sceneId) return s;
    return nullptr;
}

void SceneWorkflow::NotifyBeforeLoad(WorldGraphManager* manager, SceneHandle* handle) {
    _handle = handle;
    _loading = true;
    _sceneId = 0;
    BeforeLoad.Invoke(manager, handle);
}

void SceneWorkflow::NotifyAfterLoad(WorldGraphManager* manager, engine::Scene* scene) {
    _loading = false;
    _sceneId = scene ? scene->handle() : 0;
    AfterLoad.Invoke(manager, Handle(), scene);
}

bool SceneWorkflow::TrySetActive() {
    if (!Loaded()) return false;
    SceneManager::SetActiveScene(Scene(), Handle());
    return true;
}

// Listeners stay subscribed; just the load state is reset.
void SceneWorkflow::Clear() {
    _handle = nullptr;
    _sceneId = 0;
    _loading = false;
}

}  // namespace brindle
