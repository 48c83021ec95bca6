/*
 * Keeps a tree of named nodes in which each node is owned by one list, either its parent's
 * children or its scene's roots, and turns changes of activity, parentage and destruction into
 * component callbacks. Activity changes first settle the flags of a whole subtree and then run the
 * callbacks, which may themselves change the tree. Moves detach the owning pointer, relink it and
 * then notify. Destruction disables and marks the tree first; deletion follows at once or through
 * the runtime's queue.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

struct SceneObject::HierarchyListeners {
    CallbackList<HierarchyCallback> parentChanged;
    CallbackList<HierarchyCallback> childrenChanged;
};

SceneObject::SceneObject(std::string name, Scene* scene) : scene_(scene) {
    set_name(std::move(name));
    auto t = std::make_unique<Transform>();
    ComponentTraits<Transform>::Stamp(t.get());
    // The transform is set up as already created and enabled, so activation never calls OnCreate
    // or OnEnable on it; the disabling loops skip it by comparing with transform_.
    t->owner_ = this;
    t->created_ = true;
    t->enabledCalled_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Children first, then the components in reverse order of adding.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

SceneObject* SceneObject::Create(std::string name, Scene* scene) {
    Runtime& rt = Runtime::Get();
    if (!scene) scene = rt.activeScene();
    if (!scene) scene = rt.persistentScene();
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject* raw = obj.get();
    // In a loading scene the root starts inactive while activeSelf_ stays true. That mismatch is
    // what a later UpdateActiveInHierarchy() detects as a change, and it then runs the postponed
    // callbacks.
    raw->activeInHierarchy_ = !scene->loading_;
    scene->roots_.push_back(std::move(obj));
    return raw;
}

SceneObject* SceneObject::CreateChild(std::string name, SceneObject* parent) {
    if (!parent) return Create(std::move(name));
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), parent->scene_));
    SceneObject* raw = obj.get();
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
    NotifyChildrenChanged(parent, raw);
    return raw;
}

SceneObject::HierarchyListeners& SceneObject::hierarchyListeners() {
    if (!hierarchy_) hierarchy_ = std::make_unique<HierarchyListeners>();
    return *hierarchy_;
}

CallbackList<SceneObject::HierarchyCallback>& SceneObject::ParentChanged() {
    return hierarchyListeners().parentChanged;
}

CallbackList<SceneObject::HierarchyCallback>& SceneObject::ChildrenChanged() {
    return hierarchyListeners().childrenChanged;
}

void SceneObject::NotifyParentChanged(SceneObject* moved) {
    // Tests hierarchy_ directly, because hierarchyListeners() would allocate the lists.
    if (hierarchy_) hierarchy_->parentChanged.Invoke(moved);
    // By index: a listener may add children (they are told by their own creation).
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChanged(moved);
}

void SceneObject::NotifyChildrenChanged(Ref<SceneObject> at, SceneObject* moved) {
    // Climbs to the root through a checked reference, which still yields objects awaiting
    // destruction but ends the walk once one is really gone.
    while (SceneObject* o = at.getEvenIfDestroying()) {
        if (o->hierarchy_) o->hierarchy_->childrenChanged.Invoke(moved);
        o = at.getEvenIfDestroying();  // a listener may have destroyed it outright
        at = o ? o->parent_ : nullptr;
    }
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int cur = siblingIndex();
    if (cur < 0) return;
    auto self = std::move(list[cur]);
    list.erase(list.begin() + cur);
    // Clamped after the erase, so the upper bound means "last". Moving A in [A, B, C] to 5 leaves
    // [B, C], clamps to 2 and gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

// Hands ownership to the caller, who must relink or destroy the object; parent_ and scene_ still
// hold their old values afterwards.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this) {
            auto self = std::move(*it);
            list.erase(it);
            return self;
        }
    throw std::logic_error("scene object is not in its parent's list");
}

void SceneObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_) return;
    // Walks up from the new parent before anything is changed, so a rejected move leaves the tree
    // as it was.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("cannot parent an object under itself");
    const Ref<SceneObject> oldParent(parent_), newParent(parent), alive(this);
    // Must come before parent_ is assigned, since the list to search is chosen by the old parent_.
    auto self = DetachFromParent();
    parent_ = parent;
    if (parent) {
        SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    // Runs once the object is in its new list, so the callbacks see the finished move. A null
    // parent counts as active.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    NotifyParentChanged(this);
    // A listener may have deleted this object, and then its pointer must not be passed on.
    if (!alive.getEvenIfDestroying()) return;
    NotifyChildrenChanged(oldParent, this);
    NotifyChildrenChanged(newParent, this);
}

// Moves the whole tree that contains this object, even when called on a child. Activity flags are
// kept and no callbacks run.
void SceneObject::MoveToScene(Scene* scene) {
    if (!scene || scene == scene_) return;
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    auto self = root->DetachFromParent();
    root->SetSceneRecursive(scene);
    scene->roots_.push_back(std::move(self));
}

void SceneObject::KeepAliveAcrossSceneLoads() {
    Runtime& rt = Runtime::Get();
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    root->MoveToScene(rt.persistentScene());
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the effective state stays false, so only activeSelf_ changes and no
    // callback runs.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::CollectActivityChanges(bool parentActive, std::vector<ObjectId>& changed) {
    const bool now = parentActive && activeSelf_ && !destroyRequested();
    // Descendants depend on this flag, so they can't change either. With an inactive child,
    // switching the parent off records the parent and skips that child's subtree.
    if (now == activeInHierarchy_) return;  // this subtree keeps its state
    activeInHierarchy_ = now;
    changed.push_back(id());
    for (auto& child : children_) child->CollectActivityChanges(now, changed);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    // The whole subtree takes its new state first, so that a component woken up here already sees
    // its children active; then the callbacks run object by object in hierarchy order.
    std::vector<ObjectId> changed;
    CollectActivityChanges(parentActive, changed);
    Runtime* rt = Runtime::Current();
    for (ObjectId oid : changed) {
        auto* o = static_cast<SceneObject*>(Object::Resolve(oid));
        if (!o) continue;
        // Reads the current flag, not the one collected, since an earlier callback may have
        // switched the object again. enabledCalled_ then keeps OnEnable and OnDisable from being
        // repeated.
        if (o->activeInHierarchy_) {
            // Goes by index because a callback may attach components and reallocate the vector.
            for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
                Component* c = o->components_[i].get();
                if (c->destroyRequested()) continue;
                if (!c->created_) {
                    // Set before the call, so a nested activation from inside OnCreate doesn't
                    // create the component twice.
                    c->created_ = true;
                    CallReporting(c, &Component::OnCreate);
                    if (!o->activeInHierarchy_) break;  // OnCreate deactivated it
                }
                if (c->enabled_ && !c->enabledCalled_) {
                    c->enabledCalled_ = true;
                    if (rt) rt->OnComponentEnabled(c);
                    CallReporting(c, &Component::OnEnable);
                }
            }
        } else {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->enabledCalled_ && c != o->transform_) {
                    c->enabledCalled_ = false;
                    if (rt) rt->OnComponentDisabled(c);
                    CallReporting(c, &Component::OnDisable);
                }
            }
        }
    }
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> comp) {
    Component* c = comp.get();
    c->owner_ = this;
    components_.push_back(std::move(comp));
    // On an inactive object created_ stays false, and the first activation runs OnCreate instead.
    if (activeInHierarchy_) {
        c->created_ = true;
        CallReporting(c, &Component::OnCreate);
        // Everything is tested again because OnCreate may have disabled the component, deactivated
        // or destroyed it, or already caused its OnEnable.
        if (c->enabled_ && activeInHierarchy_ && !c->destroyRequested() && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            if (Runtime* rt = Runtime::Current()) rt->OnComponentEnabled(c);
            CallReporting(c, &Component::OnEnable);
        }
    }
    return c;
}

SceneObject* SceneObject::Find(const std::string& name) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObject(name) : nullptr;
}

void SceneObject::MarkTreeDestroyed() {
    // Disabling is a separate pass before marking: GetComponent() skips marked components, so
    // OnDisable can still find its neighbours.
    ForEachInTree([](SceneObject* o) {
        Runtime* rt = Runtime::Current();
        for (auto& c : o->components_) {
            if (c->enabledCalled_ && c.get() != o->transform_) {
                c->enabledCalled_ = false;
                if (rt) rt->OnComponentDisabled(c.get());
                CallReporting(c.get(), &Component::OnDisable);
            }
        }
        o->activeInHierarchy_ = false;
    });
    ForEachInTree([](SceneObject* o) {
        o->MarkDestroyRequested();
        for (auto& c : o->components_) c->MarkDestroyRequested();
    });
}

void SceneObject::OnDestroyRequest(bool immediate) {
    // An immediate request after a deferred one still goes through, but skips the marking already
    // done.
    if (destroyRequested() && !immediate) return;
    // The whole tree is marked and disabled now; deletion waits for the end of the frame.
    if (!destroyRequested()) MarkTreeDestroyed();
    if (immediate) {
        ForEachInTree([](SceneObject* o) {
            for (auto& c : o->components_)
                if (c->created_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    CallReporting(c.get(), &Component::OnDestroy);
                }
        });
        auto self = DetachFromParent();
        // Deletes this object, so no member may be used after it.
        self.reset();
        return;
    }
    if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(this);
}

}  // namespace engine
