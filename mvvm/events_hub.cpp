/*
 * Runs configured calls when model events are raised: enabling adds one listener per event, each
 * raise runs the entry's response, and disabling removes those listeners through the tokens kept
 * in _subscriptions.
 */
#include "mvvm/events_hub.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "mvvm/data_model_member.h"

namespace brindle::mvvm {

bool PersistentCall::Invoke() const {
    engine::Object* o = target.get();
    const engine::TypeInfo* type = o ? engine::TypeOf(o) : nullptr;
    const engine::MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        engine::Log::Error("response: no method '" + method + "' on " + ObjectText(o));
        return false;
    }
    // A base part can sit at another address within the object, so the untyped pointer is moved to
    // the type that declares the method.
    void* self = type->FromObject(o);
    m->invoke(m->isStatic ? nullptr : type->UpcastTo(self, m->declaringType));
    return true;
}

void Response::Invoke() const {
    // Results are ignored, so one failed call does not stop the rest.
    for (const PersistentCall& c : _persistentCalls) c.Invoke();
    if (runtime) runtime->Invoke();
}

void EventsHub::OnEnable() {
    for (size_t i = 0; i < _entries.size(); ++i) {
        for (const Event<>& e : _entries[i].events) {
            DataModelEvent<>* member = e.Member();
            if (!member) continue;
            const engine::ListenerToken token =
                member->Invoked().Add([this, i] { _entries[i].response.Invoke(); });
            _subscriptions.push_back(Subscription{engine::Ref<DataModelEvent<>>(member), token});
        }
    }
}

void EventsHub::OnDisable() {
    for (const Subscription& s : _subscriptions)
        if (DataModelEvent<>* member = s.event.get()) member->Invoked().Remove(s.token);
    _subscriptions.clear();
}

}  // namespace brindle::mvvm
