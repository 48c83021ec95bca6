#include "modules.h"

#include "core/core_module.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "tweening/tweening_module.h"

namespace gravelrun {

void RegisterModules(engine::Runtime& runtime) {
    engine::TypeRegistry& types = engine::TypeRegistry::Instance();
    brindle::core::RegisterTypes(types);
    brindle::tweening::RegisterTypes(types);

    brindle::core::RegisterStartupHooks(runtime);
    brindle::tweening::RegisterStartupHooks(runtime);
}

}  // namespace gravelrun
