/*
 * Forwards static physics calls to the current world, so callers need not hold one. Ray casts and
 * SyncTransforms() ask for an existing world and otherwise report no hit or do nothing; gravity
 * and layer settings go through Get() and have a fallback for null.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      LayerMask layerMask, bool queryTriggers, RaycastHit* hit) {
    PhysicsWorld* w = PhysicsWorld::Existing();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, queryTriggers, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, LayerMask layerMask,
                      bool queryTriggers, RaycastHit* hit) {
    return Raycast(origin, direction, kInfinity, layerMask, queryTriggers, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                      float maxDistance, LayerMask layerMask, bool queryTriggers) {
    // Only the argument order differs; all overloads end in the first one.
    return Raycast(origin, direction, maxDistance, layerMask, queryTriggers, hit);
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::set_gravity(const Vector3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->set_gravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world stores which layers do collide, so the flag is inverted here and again when read
    // back.
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetLayersCollide(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? !w->LayersCollide(a, b) : false;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->SyncTransforms();
}

}  // namespace engine
