/*
 * Goes from the loaded settings asset to its containers and has each build its pools.
 */
#include "pooling/pooling_project_settings.h"

#include <stdexcept>
#include <string>

#include "pooling/pool_objects_container.h"

namespace brindle {

void PoolingProjectSettings::Init() {
    PoolingProjectSettings* settings = Get();
    if (!settings) return;
    for (size_t i = 0; i < settings->_containers.size(); ++i) {
        PoolObjectsContainer* container = settings->_containers[i].get();
        if (!container)
            throw std::runtime_error("PoolObjectsContainer at index " + std::to_string(i) +
                                     " is null! Check your project settings.");
        // An error from an empty entry inside a container also passes through here and ends the
        // walk.
        container->Init();
    }
}

}  // namespace brindle
