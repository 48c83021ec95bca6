/*
 * Gives the type registrars of the engine, framework and game layers one shared registry, then
 * passes the runtime to the start-up hook registrars of five framework modules. The registry is a
 * singleton that does not come from the runtime argument; the argument is used for the hooks
 * alone. A module that has both types and hooks needs a line in each half.
 */
#include "modules.h"

#include "core/core_module.h"
#include "debug/debug_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "game/race/autopilot_module.h"
#include "game/race/race_module.h"
#include "game/race/race_module_finish.h"
#include "game/ui/ui_module.h"
#include "mvvm/mvvm_module.h"
#include "packages/packages_module.h"
#include "pooling/pooling_module.h"
#include "saving/saving_module.h"
#include "scenes/scenes_module.h"
#include "tweening/tweening_module.h"

namespace gravelrun {

void RegisterModules(engine::Runtime& runtime) {
    engine::TypeRegistry& types = engine::TypeRegistry::Instance();
    engine::physics::RegisterTypes(types);
    engine::rendering::RegisterTypes(types);
    engine::input::RegisterTypes(types);
    engine::ui::RegisterTypes(types);
    engine::audio::RegisterTypes(types);
    engine::packages::RegisterTypes(types);
    brindle::core::RegisterTypes(types);
    brindle::mvvm::RegisterTypes(types);
    brindle::saving::RegisterTypes(types);
    brindle::tweening::RegisterTypes(types);
    brindle::scenes::RegisterTypes(types);
    brindle::pooling::RegisterTypes(types);
    brindle::debug::RegisterTypes(types);
    gravelrun::race::RegisterTypes(types);
    gravelrun::race::RegisterFinishTypes(types);
    gravelrun::race::RegisterAutopilotTypes(types);
    gravelrun::ui::RegisterTypes(types);

    // Hooks come after the last type registration, so whenever one runs, the types of the layers
    // above are already registered. A new type registration belongs above this point.
    brindle::core::RegisterStartupHooks(runtime);
    brindle::tweening::RegisterStartupHooks(runtime);
    brindle::scenes::RegisterStartupHooks(runtime);
    brindle::pooling::RegisterStartupHooks(runtime);
    brindle::debug::RegisterStartupHooks(runtime);
}

}  // namespace gravelrun
