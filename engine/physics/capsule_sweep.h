#pragma once
// Internal to engine/physics: the character controller's capsule sweep. It finds the hit
// btCollisionWorld::convexSweepTest finds, within a millimetre, but against a triangle mesh it
// works out each candidate triangle's first touch in closed form (no general convex cast), tests
// the candidates nearest first, and leaves out those the capsule cannot reach before the nearest
// hit found so far, which most of a terrain's candidates are.
#include "engine/physics/bullet_bridge.h"

namespace engine {

// The closest hit of a sweep among those on a surface that counts.
struct CapsuleSweepResult : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    // Whether a hit on a surface with this world-space normal counts. addSingleResult must leave
    // the result as it is for a hit that does not, and keep the others as the closest-hit
    // callback does.
    virtual bool Counts(const btVector3& normal) const = 0;
};

void SweepCapsule(btCollisionWorld& world, const btCapsuleShape& capsule, const btVector3& from,
                  const btVector3& to, CapsuleSweepResult& result);

}  // namespace engine
