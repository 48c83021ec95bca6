#include "modules.h"

#include "engine/core/runtime.h"

namespace gravelrun {

void RegisterModules(engine::Runtime&) {}

}  // namespace gravelrun
