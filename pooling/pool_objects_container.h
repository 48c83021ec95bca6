#pragma once
// A list of pool objects that are built together, in list order.
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/object.h"
#include "pooling/pool_object.h"

namespace brindle {

class PoolObjectsContainer : public engine::DataAsset {
  public:
    // Init() on every pool object in order; a missing entry stops the walk with an error.
    void Init();

    std::vector<engine::Ref<PoolObject<>>> _poolObjects;
};

}  // namespace brindle
