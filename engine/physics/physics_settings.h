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
};

}  // namespace engine
