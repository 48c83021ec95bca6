/*
 * Logs a missing reference against its owner, telling an empty one from a destroyed one, then
 * disables the owner, which must not be null.
 */
#include "engine/core/require.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

void ReportMissingReference(Component* owner, std::string_view field, bool wasAssigned) {
    Log::Error(ComponentLabel(owner) + ": the required reference " + std::string(field) +
                   (wasAssigned ? " refers to a destroyed object" : " is empty") +
                   "; the component is disabled",
               owner);
    owner->set_enabled(false);
}

}  // namespace engine
