#pragma once
// Queries and settings of the current runtime's physics world.
#include <limits>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest hit along the ray within `maxDistance` (infinity: no limit) against the colliders
    // on `layerMask`'s layers; triggers count only with `queryTriggers`. `hit` may be null.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        LayerMask layerMask, bool queryTriggers, RaycastHit* hit);
    // Unlimited length.
    static bool Raycast(const Vector3& origin, const Vector3& direction, LayerMask layerMask,
                        bool queryTriggers, RaycastHit* hit);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                        float maxDistance = kInfinity, LayerMask layerMask = LayerMask::All(),
                        bool queryTriggers = true);

    static Vector3 gravity();
    static void set_gravity(const Vector3& g);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Pushes every collider's and kinematic body's transform into the world now (the world does
    // it itself before each step).
    static void SyncTransforms();
};

}  // namespace engine
