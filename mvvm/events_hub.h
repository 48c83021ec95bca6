#pragma once
// Calls configured responses whenever any of a set of model events is raised. Payload events
// reach it too, since raising one also raises its payload-less listeners.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "mvvm/member_references.h"

namespace brindle::mvvm {

// One configured call: a registered parameterless method of an object, by name.
struct PersistentCall {
    engine::Ref<engine::Object> target;
    std::string method;
    // False (with an error logged) when the target or its method is missing.
    bool Invoke() const;
};

// A callback list without arguments configured in content: its persistent calls, then any
// listeners added by code.
struct Response {
    std::vector<PersistentCall> _persistentCalls;
    std::shared_ptr<CallbackList<void()>> runtime = std::make_shared<CallbackList<void()>>();
    void Invoke() const;
};

class EventsHub : public engine::Component {
  public:
    struct Entry {
        std::vector<Event<>> events;  // marked AcceptAllEvents
        Response response;
    };

    void OnEnable() override;
    // Removes exactly the listeners added when enabled.
    void OnDisable() override;

    std::vector<Entry> _entries;

  private:
    struct Subscription {
        engine::Ref<DataModelEvent<>> event;
        engine::ListenerToken token;
    };
    std::vector<Subscription> _subscriptions;
};

}  // namespace brindle::mvvm
