#pragma once
// Components: behaviour attached to one scene object. The runtime calls the lifecycle operations
// below; a component overrides those it needs (only overridden per-frame callbacks are dispatched).
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class Runtime;
struct Collision;
struct ControllerHit;
class Routine;
class RoutineHandle;

// Which per-frame callbacks a concrete type overrides; filled in when the component is created.
enum CallbackMask : uint8_t {
    kCallsUpdate = 1,
    kCallsFixedUpdate = 2,
    kCallsLateUpdate = 4,
};

class Component : public Object {
  public:
    // Components of lower order run earlier within each callback; derived types redefine it.
    static constexpr int kExecutionOrder = 0;

    Component();
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and its scene object active in the hierarchy.
    bool isActiveAndEnabled() const;
    int executionOrder() const { return order_; }

    // Component look-ups on this component's scene object (and its tree).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Timed routines hosted by this component; they end when it is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle, called by the runtime.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics notifications (both objects' components receive them).
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnControllerColliderHit(const ControllerHit&) {}
    // Application notifications.
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

  protected:
    void OnDestroyRequest(bool immediate) override;

  private:
    friend class SceneObject;
    friend class Runtime;
    template <class T>
    friend struct ComponentTraits;

    SceneObject* owner_ = nullptr;
    int order_ = 0;
    uint8_t callbacks_ = 0;
    bool enabled_ = true;
    bool created_ = false;        // OnCreate has run
    bool enabledCalled_ = false;  // between OnEnable and OnDisable
    bool started_ = false;
    bool destroyed_ = false;  // OnDestroy has run
};

// How messages name a component: "'Rock' (Rock)", its object's name and its type's short name.
std::string ComponentLabel(const Component* c);
// Logs an exception one of a component's callbacks threw; the caller goes on with the frame. A
// NullReferenceError (an empty or destroyed reference was used) also names the component and its
// empty reference fields, and disables the component, which would only fail again every frame.
void ReportComponentException(const std::exception& e, Component* c);
// Runs one of a component's lifecycle callbacks (OnCreate, OnEnable, OnDisable, OnDestroy) and
// reports what it throws, so that one failing component neither leaves the activation or teardown
// of its scene half done nor escapes a destructor.
void CallReporting(Component* c, void (Component::*callback)());

// Facts about a concrete component type, used wherever one is created.
template <class T>
struct ComponentTraits {
    static uint8_t Callbacks() {
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            m |= kCallsUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            m |= kCallsFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            m |= kCallsLateUpdate;
        return m;
    }
    static void Stamp(Component* c) {
        c->order_ = T::kExecutionOrder;
        c->callbacks_ = Callbacks();
    }
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace engine
