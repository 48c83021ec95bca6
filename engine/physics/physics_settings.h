#pragma once
// The project's physics settings asset: world gravity and which layers collide with which.
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsSettings final : public DataAsset {
  public:
    Vector3 gravity{0, -9.81f, 0};
    // Entry i: the layers layer i collides with. Missing entries collide with every layer; the
    // matrix is made symmetric when applied (a pair collides only if both entries allow it).
    std::vector<LayerMask> layerCollisionMatrix;
    // Storage the world reserves when a level loads, so that racing never grows it, in terms of
    // the level's colliders (sleeping ones included), measured on the levels with headroom:
    // overlapping pairs per collider, contact points per pair, and pairs with something to
    // report (a trigger or a dynamic body) per collider.
    float reservedPairsPerCollider = 0;
    float reservedContactsPerPair = 0;
    float reservedReportedPairsPerCollider = 0;
    // What one controller move gathers at most: objects and mesh triangles in reach.
    int reservedMoveObjects = 0;
    int reservedMoveTriangles = 0;
};

}  // namespace engine
