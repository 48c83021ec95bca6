/*
 * Turns a template into the source object a pool copies, finds a component in an object tree by
 * its runtime type, and raises the errors the pool objects share. A failed build comes back as
 * null and the Init methods throw on it, so no pool is made from a bad template.
 */
#include "pooling/pool_object.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace brindle::pooling_detail {

engine::SceneObject* BuildTemplateSource(const engine::Template* tmpl) {
    if (!tmpl) return nullptr;
    engine::SceneObject* holder = engine::SceneObject::CreateChild(
        tmpl->name() + "_template", PoolParentProvider::baseParent()->sceneObject());
    // Switched off before the copy is built, so the template's components never wake up.
    holder->SetActive(false);
    engine::SceneObject* source = engine::Instantiate(tmpl, holder);
    // Without this a failed copy would leave its empty holder behind under "pools_v2".
    if (!source) engine::Object::Destroy(holder);
    return source;
}

engine::Component* FindComponentOfType(engine::SceneObject* root, const engine::TypeInfo* type) {
    engine::Component* found = nullptr;
    root->ForEachInTree([&](engine::SceneObject* o) {
        // Returning leaves only the lambda, not the walk, so this test keeps a later match from
        // replacing the first.
        if (found) return;
        for (const auto& c : o->components()) {
            const engine::TypeInfo* t = engine::TypeOf(c.get());
            if (t && t->IsA(type)) {
                found = c.get();
                return;
            }
        }
    });
    return found;
}

void ThrowMissingTemplate() {
    throw std::runtime_error("Pool element prefab is null!");
}

void ThrowNotInitialised(const std::string& asset) {
    throw std::logic_error("The pool of " + asset +
                           " is not built: its pool object is not listed in the pooling settings");
}

}  // namespace brindle::pooling_detail
