/*
 * Turns contacts with a trigger volume into race effects. Start hooks a kind's handlers to the
 * relay in _trigger, and the relay then calls them with the other collider, which is asked for a
 * Character or an IForcable. Gravel, wood and the wall's hit answer the player alone; a rock stops
 * any Character, and the wall's push reaches whatever is IForcable.
 */
#include "game/race/obstacles.h"

#include "engine/core/require.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/race/character.h"
#include "game/race/forcable.h"
#include "game/race/race_cues.h"
#include "game/race/race_module.h"
#include "game/race/tap_tic.h"

namespace gravelrun {

namespace {

Character* RiderOf(engine::Collider* other) {
    return other ? other->GetComponent<Character>() : nullptr;
}

bool IsPlayer(engine::Collider* other) {
    Character* c = RiderOf(other);
    return c && c->IsPlayer;
}

}  // namespace

void Obstacle::Describe(engine::TypeRegistry& reg) {
    // The kinds name Obstacle as parent, so _trigger is listed once, here, and marked as required.
    reg.Register<Obstacle, engine::Component>("gravelrun.Race.Obstacle", race::kGameAssembly)
        .Field("_trigger", &Obstacle::_trigger, {engine::kRequiredAttribute});
    reg.Register<Gravel, Obstacle>("gravelrun.Race.Gravel", race::kGameAssembly);
    reg.Register<Wood, Obstacle>("gravelrun.Race.Wood", race::kGameAssembly);
    reg.Register<Rock, Obstacle>("gravelrun.Race.Rock", race::kGameAssembly);
    reg.Register<Wall, Obstacle>("gravelrun.Race.Wall", race::kGameAssembly)
        .Field("_upPower", &Wall::_upPower)
        .Field("_forwardPower", &Wall::_forwardPower);
}

void Gravel::Start() {
    CollidableObject* trigger = engine::Require(_trigger, this, "_trigger");
    if (!trigger) return;
    // Entry and stay share one handler, so the pulse and the cue repeat for as long as the player
    // is on the gravel.
    trigger->onTriggerEnter.Add(this, &Gravel::OnRide);
    trigger->onTriggerStay.Add(this, &Gravel::OnRide);
}

void Gravel::OnRide(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    TapTic::DoLongLight();
    RaceCues::Raise(RaceCue::Gravel);
}

void Wood::Start() {
    if (CollidableObject* trigger = engine::Require(_trigger, this, "_trigger"))
        trigger->onTriggerEnter.Add(this, &Wood::OnEnter);
}

void Wood::OnEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    TapTic::DoLight();
    RaceCues::Raise(RaceCue::Wood);
}

void Rock::Start() {
    CollidableObject* trigger = engine::Require(_trigger, this, "_trigger");
    if (!trigger) return;
    trigger->onTriggerEnter.Add(this, &Rock::OnHit);
    trigger->onTriggerStay.Add(this, &Rock::OnHit);
}

void Rock::OnHit(engine::Collider* other) {
    Character* c = RiderOf(other);
    if (!c) return;
    // Read before OnStop runs, so a listener that turns the rider cannot change the direction. A
    // rider facing (0, 0, 1) gets (0, 0, -1).
    const engine::Vector3 back = -c->transform()->forward();
    c->OnStop.Invoke();
    c->OnRagdoll.Invoke(back);
}

void Wall::Start() {
    CollidableObject* trigger = engine::Require(_trigger, this, "_trigger");
    if (!trigger) return;
    trigger->onTriggerEnter.Add(this, &Wall::OnHit);
    trigger->onTriggerStay.Add(this, &Wall::OnStay);
}

void Wall::OnHit(engine::Collider* other) {
    // Felt once per hit, not on every step of the push that follows.
    if (!IsPlayer(other)) return;
    TapTic::DoLight();
    RaceCues::Raise(RaceCue::WallHit);
}

void Wall::OnStay(engine::Collider* other) {
    if (!other) return;
    // For the player, Force sets the push and does not add to it, so repeating the call on every
    // stay renews _forwardPower, -10 by default, with no build-up.
    if (IForcable* f = other->GetComponent<IForcable>()) f->Force(_upPower, _forwardPower);
}

}  // namespace gravelrun
