#pragma once
// A trigger and collision relay: obstacles listen to the volume's notifications through it. Each
// notification goes to the code listeners first, then to the calls configured in content.
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "mvvm/events_hub.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace gravelrun {

// Calls configured in content. Registered methods take no arguments, so a configured call hears
// that the notification came, not which collider it was about; code listeners get the collider.
using ConfiguredCalls = std::vector<brindle::mvvm::PersistentCall>;

class CollidableObject : public engine::Component {
  public:
    ConfiguredCalls _onTriggerEnter;
    ConfiguredCalls _onTriggerExit;
    ConfiguredCalls _onTriggerStay;
    engine::CallbackList<void(engine::Collider*)> onTriggerEnter;
    engine::CallbackList<void(engine::Collider*)> onTriggerExit;
    engine::CallbackList<void(engine::Collider*)> onTriggerStay;
    ConfiguredCalls _onCollisionEnter;
    ConfiguredCalls _onCollisionExit;
    engine::CallbackList<void(const engine::Collision&)> onCollisionEnter;
    engine::CallbackList<void(const engine::Collision&)> onCollisionExit;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};

}  // namespace gravelrun
