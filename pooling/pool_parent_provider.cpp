/*
 * Makes the scene objects that pools keep their instances under. The other two methods go through
 * baseParent, so the root exists before anything is attached to it.
 */
#include "pooling/pool_parent_provider.h"

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace brindle {

engine::Transform* PoolParentProvider::baseParent() {
    // The reference reads as null once its object is gone, and a new root is then made below.
    if (engine::Transform* existing = _baseParent.get()) return existing;
    engine::SceneObject* base =
        engine::SceneObject::Create("pools_v2", engine::Runtime::Get().persistentScene());
    base->KeepAliveAcrossSceneLoads();
    _baseParent = base->transform();
    return base->transform();
}

engine::Transform* PoolParentProvider::GetParent(const std::string& poolItemName) {
    engine::SceneObject* parent =
        engine::SceneObject::CreateChild(poolItemName + "_pool", baseParent()->sceneObject());
    return parent->transform();
}

void PoolParentProvider::RegisterParent(engine::Transform* parent) {
    if (!parent) return;
    parent->sceneObject()->SetParent(baseParent()->sceneObject());
}

}  // namespace brindle
