#pragma once
// Scene objects: named nodes of a scene's tree, each with one Transform and its components. A scene
// object owns its components and its children; a scene owns its root objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class SceneObject final : public Object {
  public:
    // Creates an active object at the root of `scene` (the active scene when null).
    static SceneObject* Create(std::string name, Scene* scene = nullptr);
    // Creates an active object as the last child of `parent`.
    static SceneObject* CreateChild(std::string name, SceneObject* parent);

    ~SceneObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    // Moves this object under `parent` (null: to the root of its scene).
    void SetParent(SceneObject* parent);

    // Changes of the tree around this object, for components that depend on their place in it
    // (a binder and the bindables below it). The lists are made when the first listener comes, so
    // an object nobody listens to carries one null pointer and its moves allocate nothing.
    using HierarchyCallback = void(SceneObject* moved);
    // After this object or one of its ancestors moved to another parent; `moved` is the object
    // whose parent changed.
    CallbackList<HierarchyCallback>& ParentChanged();
    // After an object was created under this object or one of its descendants, or was moved into
    // or out of the tree below it; `moved` is that object.
    CallbackList<HierarchyCallback>& ChildrenChanged();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }

    // Moves a root object (or the root of this object's tree) into the scene that is never
    // unloaded, so that it survives scene loads.
    void KeepAliveAcrossSceneLoads();
    // Moves a root object to another loaded scene.
    void MoveToScene(Scene* scene);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Attaches a component made elsewhere (templates, scene files); its traits must be stamped.
    Component* AttachComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its children depth-first in order; inactive ones only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // First object with this name, in loaded scenes (active objects only) — a slow look-up.
    static SceneObject* Find(const std::string& name);
    // Objects of the tree of this object in hierarchy order (self first).
    template <class F>
    void ForEachInTree(F&& f, bool includeInactive = true);

  protected:
    void OnDestroyRequest(bool immediate) override;

  private:
    friend class Runtime;
    friend class Scene;
    friend class Component;
    SceneObject(std::string name, Scene* scene);
    void AddToRuntime(Component* c);
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectActivityChanges(bool parentActive, std::vector<ObjectId>& changed);
    void MarkTreeDestroyed();
    void SetSceneRecursive(Scene* s);
    std::unique_ptr<SceneObject> DetachFromParent();
    struct HierarchyListeners;
    HierarchyListeners& hierarchyListeners();
    // ParentChanged on this object and every object below it.
    void NotifyParentChanged(SceneObject* moved);
    // ChildrenChanged on `from` and each of its ancestors.
    static void NotifyChildrenChanged(Ref<SceneObject> from, SceneObject* moved);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<HierarchyListeners> hierarchy_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    ComponentTraits<T>::Stamp(c.get());
    return static_cast<T*>(AttachComponent(std::move(c)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroyRequested())
            if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyRequested())
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
}

template <class F>
void SceneObject::ForEachInTree(F&& f, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    f(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (includeInactive || ch->activeInHierarchy())
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<SceneObject*>(this)->ForEachInTree(
        [&](SceneObject* o) {
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (includeInactive || o->activeInHierarchy_)
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
