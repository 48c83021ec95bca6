/*
 * Builds the listed pools one after another.
 */
#include "pooling/pool_objects_container.h"

#include <stdexcept>
#include <string>

namespace brindle {

void PoolObjectsContainer::Init() {
    for (size_t i = 0; i < _poolObjects.size(); ++i) {
        PoolObject<>* pool = _poolObjects[i].get();
        // With entry 2 empty, pools 0 and 1 are already built when this throws, and entry 3 is not
        // reached.
        if (!pool)
            throw std::runtime_error("PoolObject at index " + std::to_string(i) + " of " + name() +
                                     " is null! Check the container.");
        pool->Init();
    }
}

}  // namespace brindle
