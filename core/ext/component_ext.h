#pragma once
// Component helpers: the world pose as one matrix, and look-ups that fill a reference only while it
// is still empty (so a reference set in the editor is kept). Prefer handles: a raw pointer can only
// be checked for null, not for a destroyed object.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace brindle {

struct ComponentExt {
    // World position, world rotation and world (lossy) scale.
    static engine::Matrix4x4 GetTRSMatrix(const engine::Transform* transform) {
        return engine::TRS(transform->position(), transform->rotation(), transform->lossyScale());
    }

    // Looks the component up on `from` when the reference is empty.
    template <class T>
    static T* Cache(engine::Ref<T>& component, const engine::SceneObject* from) {
        if (!component && from) component = from->GetComponent<T>();
        return component.get();
    }
    template <class T>
    static T* Cache(engine::Ref<T>& component, const engine::Component* from) {
        return Cache(component, from ? from->sceneObject() : nullptr);
    }
    template <class T>
    static T* Cache(T*& component, const engine::SceneObject* from) {
        if (!component && from) component = from->GetComponent<T>();
        return component;
    }
    template <class T>
    static T* Cache(T*& component, const engine::Component* from) {
        return Cache(component, from ? from->sceneObject() : nullptr);
    }
    // The behaviour's own scene object is searched.
    template <class T>
    static T* Cache(const engine::Component* behaviour, engine::Ref<T>& component) {
        return Cache(component, behaviour);
    }

    // The same, searching the object and then its children; inactive children are skipped.
    template <class T>
    static T* CacheInChildrens(engine::Ref<T>& component, const engine::SceneObject* from) {
        if (!component && from) component = from->GetComponentInChildren<T>(false);
        return component.get();
    }
    template <class T>
    static T* CacheInChildrens(engine::Ref<T>& component, const engine::Component* from) {
        return CacheInChildrens(component, from ? from->sceneObject() : nullptr);
    }
    template <class T>
    static T* CacheInChildrens(T*& component, const engine::SceneObject* from) {
        if (!component && from) component = from->GetComponentInChildren<T>(false);
        return component;
    }
    template <class T>
    static T* CacheInChildrens(T*& component, const engine::Component* from) {
        return CacheInChildrens(component, from ? from->sceneObject() : nullptr);
    }
    // The list form fills an empty list with every match of the tree, inactive ones included.
    template <class T>
    static std::vector<T*>& CacheInChildrens(std::vector<T*>& components,
                                             const engine::SceneObject* from) {
        if (components.empty() && from) components = from->GetComponentsInChildren<T>(true);
        return components;
    }
    template <class T>
    static std::vector<T*>& CacheInChildrens(std::vector<T*>& components,
                                             const engine::Component* from) {
        return CacheInChildrens(components, from ? from->sceneObject() : nullptr);
    }
};

}  // namespace brindle
