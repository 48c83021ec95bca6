#pragma once
// Internal to engine/physics: the character controller's capsule sweep. It gives the same hits as
// btCollisionWorld::convexSweepTest, but against triangle meshes it leaves out the triangles the
// capsule cannot reach before the closest hit found so far, which most of a terrain's candidate
// triangles are: each one left out saves a full continuous collision test.
#include "engine/physics/bullet_bridge.h"

namespace engine {

void SweepCapsule(btCollisionWorld& world, const btCapsuleShape& capsule, const btVector3& from,
                  const btVector3& to, btCollisionWorld::ConvexResultCallback& result);

}  // namespace engine
