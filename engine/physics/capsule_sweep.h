#pragma once
// Internal to engine/physics: the character controller's capsule sweep. It finds the hit
// btCollisionWorld::convexSweepTest finds, within a millimetre, but against a triangle mesh it
// works out each candidate triangle's first touch in closed form (no general convex cast), tests
// the candidates nearest first, and leaves out those the capsule cannot reach before the nearest
// hit found so far, which most of a terrain's candidates are.
#include <vector>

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

// What a capsule can reach within a box, gathered once (the world's broadphase and each mesh's
// tree asked once) for the several sweeps of one controller move, which all stay in the box.
// Sweeping it gives SweepCapsule's hits for the same world, as long as nothing in the world moved
// since the gathering. Its storage is kept from move to move.
class CapsuleNeighbourhood {
  public:
    void Gather(btCollisionWorld& world, const btVector3& boxMin, const btVector3& boxMax);
    // Room for this many objects and mesh triangles in reach, and the sweeps' candidates.
    void Reserve(int objects, int triangles);
    // A sweep from `from` to `to`; one that leaves the gathered box sweeps the world instead.
    void Sweep(const btCapsuleShape& capsule, const btVector3& from, const btVector3& to,
               CapsuleSweepResult& result) const;

  private:
    struct Entry {
        btCollisionObject* object;
        int first, count;  // its triangles, for a mesh
        bool mesh = false;
    };
    struct Triangle {
        btVector3 corners[3];
        btVector3 lo, hi;
        int part, index;
    };
    std::vector<Entry> entries_;
    std::vector<Triangle> triangles_;
    btCollisionWorld* world_ = nullptr;
    btVector3 boxMin_{0, 0, 0}, boxMax_{0, 0, 0};
};

}  // namespace engine
