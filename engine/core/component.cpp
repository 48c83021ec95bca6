/*
 * Drives a component's lifecycle callbacks from its enabled flag, its owner's active state and
 * destroy requests, and forwards its routines to the shared scheduler. Callbacks made here pass
 * through CallReporting, which turns a standard exception into a log entry and, for a null
 * reference, switches the component off through set_enabled. That makes set_enabled re-entrant, so
 * the state flags are written before each callback runs.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyRequested();
}

// While the owner is missing or inactive, or destruction is requested, just the flag changes and
// no callback runs.
void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->activeInHierarchy() || destroyRequested()) return;
    Runtime* rt = Runtime::Current();
    if (on) {
        if (!created_) {
            created_ = true;
            CallReporting(this, &Component::OnCreate);
        }
        // OnCreate may have switched the component off, directly or by a null reference error, so
        // the flag is tested again. In that case OnEnable is skipped, and OnDisable too, as
        // enabledCalled_ is still false.
        if (enabled_ && !enabledCalled_) {
            enabledCalled_ = true;
            if (rt) rt->OnComponentEnabled(this);
            CallReporting(this, &Component::OnEnable);
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        if (rt) rt->OnComponentDisabled(this);
        CallReporting(this, &Component::OnDisable);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        // A routine needs a live host; it is dropped unstarted.
        return {};
    }
    return Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Routines().StopAll(this);
}

void Component::OnDestroyRequest(bool immediate) {
    if (destroyRequested()) return;
    if (!owner_) {
        MarkDestroyRequested();
        delete this;
        return;
    }
    if (dynamic_cast<Transform*>(this)) return;  // a transform goes with its object
    // Marked before the callbacks, so a destroy request made inside OnDisable or OnDestroy returns
    // at once instead of deleting the component twice.
    MarkDestroyRequested();
    if (enabledCalled_) {
        enabledCalled_ = false;
        if (Runtime* rt = Runtime::Current()) rt->OnComponentDisabled(this);
        CallReporting(this, &Component::OnDisable);
    }
    if (immediate) {
        // The owner's list holds the unique_ptr, so erasing the entry ends this object; no member
        // may be touched afterwards.
        SceneObject* o = owner_;
        if (created_ && !destroyed_) {
            destroyed_ = true;
            CallReporting(this, &Component::OnDestroy);
        }
        auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(o->components());
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                list.erase(it);  // deletes this
                return;
            }
        return;
    }
    if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(this);
}

std::string ComponentLabel(const Component* c) {
    const TypeInfo* type = TypeOf(c);
    const SceneObject* owner = c->sceneObject();
    return "'" + (owner ? owner->name() : std::string()) + "' (" +
           (type ? type->shortName() : std::string("Component")) + ")";
}

namespace {

// The component's reference fields that refer to nothing, "_a, _b".
std::string EmptyReferenceFields(Component* c) {
    const TypeInfo* type = TypeOf(c);
    if (!type) return {};
    std::string out;
    for (const FieldInfo* f : type->fields()) {
        if (!f->isEmptyReference || !f->isEmptyReference(f->AddressIn(static_cast<Object*>(c))))
            continue;
        if (!out.empty()) out += ", ";
        out += f->name;
    }
    return out;
}

}  // namespace

void ReportComponentException(const std::exception& e, Component* c) {
    if (!c || !dynamic_cast<const NullReferenceError*>(&e)) {
        Log::Exception(e.what(), c);
        return;
    }
    std::string text = ComponentLabel(c) + ": " + e.what();
    const std::string empty = EmptyReferenceFields(c);
    if (!empty.empty()) text += " (its empty references: " + empty + ")";
    Log::Exception(text + "; the component is disabled", c);
    // If OnEnable threw, enabledCalled_ is already true and OnDisable still runs. If OnDisable
    // threw during a switch-off, enabled_ is already false and this returns immediately, which
    // prevents endless recursion.
    c->set_enabled(false);
}

// Exceptions not derived from std::exception pass through to the caller.
void CallReporting(Component* c, void (Component::*callback)()) {
    try {
        (c->*callback)();
    } catch (const std::exception& e) {
        ReportComponentException(e, c);
    }
}

}  // namespace engine
