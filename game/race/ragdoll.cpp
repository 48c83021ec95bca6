/*
 * Keeps a rider's body parts kinematic until the rider's OnRagdoll event, then detaches and throws
 * them once. Each part makes its own body kinematic in OnCreate, Start collects the parts, and
 * Init subscribes the throw. Start has to run before the event, since an activation uses up the
 * single throw even with an empty list.
 */
#include "game/race/ragdoll.h"

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/race/character.h"

namespace gravelrun {

void RagdollPart::OnCreate() {
    RB = engine::Ref<engine::RigidBody>(GetComponent<engine::RigidBody>());
    if (engine::RigidBody* rb = RB.get()) rb->set_isKinematic(true);
}

void Ragdoll::Init() {
    Rider().OnRagdoll.Add(this, &Ragdoll::RagdollActivate);
}

void Ragdoll::Start() {
    for (RagdollPart* part : GetComponentsInChildren<RagdollPart>()) {
        part->Owner = _owner;
        _ragdollParts.emplace_back(part);
    }
}

void Ragdoll::RagdollActivate(engine::Vector3 direction) {
    if (_wasForce) return;
    _wasForce = true;
    transform()->SetParent(nullptr, true);
    // Comes before the forces because a kinematic body does not react to them.
    IsKinematic(false);
    // With the default powers, direction (0, 0, 1) gives a push of (0, 100, 250).
    const engine::Vector3 push = direction * _forwardPower + engine::vec::up * _upPower;
    const int ignorePlayer = engine::Runtime::Get().buildSettings().LayerIndex("IgnorePlayer");
    for (const auto& ref : _ragdollParts) {
        RagdollPart* part = ref.get();
        if (!part) continue;
        if (engine::RigidBody* rb = part->RB.get()) {
            rb->AddForce(push, engine::ForceMode::Force);
            rb->AddTorque(push, engine::ForceMode::Force);
        }
        // A negative index means the layer is not defined; the parts then keep their own.
        if (ignorePlayer >= 0) part->sceneObject()->set_layer(ignorePlayer);
    }
}

void Ragdoll::IsKinematic(bool flag) {
    for (const auto& ref : _ragdollParts)
        if (RagdollPart* part = ref.get())
            if (engine::RigidBody* rb = part->RB.get()) rb->set_isKinematic(flag);
}

}  // namespace gravelrun
