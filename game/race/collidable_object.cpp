/*
 * Passes each engine notification on to two audiences, handing the collider or collision to the
 * code listeners and then running the argument-free calls set in content.
 */
#include "game/race/collidable_object.h"

#include "engine/physics/physics_types.h"

namespace gravelrun {

namespace {

// Runs the calls in list order; an empty list does nothing.
void InvokeConfigured(const ConfiguredCalls& calls) {
    for (const brindle::mvvm::PersistentCall& call : calls) call.Invoke();
}

}  // namespace

void CollidableObject::OnTriggerEnter(engine::Collider* other) {
    onTriggerEnter.Invoke(other);
    InvokeConfigured(_onTriggerEnter);
}

void CollidableObject::OnTriggerStay(engine::Collider* other) {
    onTriggerStay.Invoke(other);
    InvokeConfigured(_onTriggerStay);
}

void CollidableObject::OnTriggerExit(engine::Collider* other) {
    onTriggerExit.Invoke(other);
    InvokeConfigured(_onTriggerExit);
}

void CollidableObject::OnCollisionEnter(const engine::Collision& collision) {
    onCollisionEnter.Invoke(collision);
    InvokeConfigured(_onCollisionEnter);
}

// Leaving contact keeps the same order as entering it.
void CollidableObject::OnCollisionExit(const engine::Collision& collision) {
    onCollisionExit.Invoke(collision);
    InvokeConfigured(_onCollisionExit);
}

}  // namespace gravelrun
