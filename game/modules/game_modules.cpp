/*
 * Drives the registration of types and start-up hooks from one constant table, walked once for
 * each. Types go into the registry the caller names, or the shared instance when both steps are
 * run together; hooks go to the runtime passed in. Nothing sorts the rows or checks them for
 * duplicates, so their order in the table is the order of the calls in both walks.
 */
#include "game/modules/game_modules.h"

#include <array>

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
#include "ui/ui_module.h"

namespace gravelrun {

namespace {

// Each row needs a type function, since that pointer is called without a test; only the hook may
// be null. The array's size is deduced from the rows, so adding one needs no count changed.
constexpr std::array kModules = {
    GameModule{"engine.physics", &engine::physics::RegisterTypes, nullptr},
    GameModule{"engine.render", &engine::rendering::RegisterTypes, nullptr},
    GameModule{"engine.input", &engine::input::RegisterTypes, nullptr},
    GameModule{"engine.ui", &engine::ui::RegisterTypes, nullptr},
    GameModule{"engine.audio", &engine::audio::RegisterTypes, nullptr},
    GameModule{"packages", &engine::packages::RegisterTypes, nullptr},
    GameModule{"brindle.core", &brindle::core::RegisterTypes, &brindle::core::RegisterStartupHooks},
    GameModule{"brindle.mvvm", &brindle::mvvm::RegisterTypes, nullptr},
    GameModule{"brindle.saving", &brindle::saving::RegisterTypes, nullptr},
    GameModule{"brindle.tweening", &brindle::tweening::RegisterTypes,
               &brindle::tweening::RegisterStartupHooks},
    GameModule{"brindle.scenes", &brindle::scenes::RegisterTypes,
               &brindle::scenes::RegisterStartupHooks},
    GameModule{"brindle.pooling", &brindle::pooling::RegisterTypes,
               &brindle::pooling::RegisterStartupHooks},
    GameModule{"brindle.debug", &brindle::debug::RegisterTypes,
               &brindle::debug::RegisterStartupHooks},
    GameModule{"brindle.ui", &brindle::ui::RegisterTypes, nullptr},
    GameModule{"game.race", &race::RegisterTypes, nullptr},
    GameModule{"game.race.finish", &race::RegisterFinishTypes, nullptr},
    GameModule{"game.race.autopilot", &race::RegisterAutopilotTypes, nullptr},
    GameModule{"game.ui", &ui::RegisterTypes, nullptr},
};

}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run and
// copies nothing.
std::span<const GameModule> GameModules() {
    return kModules;
}

void RegisterGameTypes(engine::TypeRegistry& registry) {
    for (const GameModule& m : kModules) m.registerTypes(registry);
}

void RegisterGameStartupHooks(engine::Runtime& runtime) {
    // No record is kept of earlier calls, so a second call with the same runtime would run every
    // hook on it again.
    for (const GameModule& m : kModules)
        if (m.registerStartupHooks) m.registerStartupHooks(runtime);
}

void RegisterGameModules(engine::Runtime& runtime) {
    // All types go in before the first hook runs, so even the hook of brindle.core, an early row,
    // can rely on the types of game.ui, the last one.
    RegisterGameTypes(engine::TypeRegistry::Instance());
    RegisterGameStartupHooks(runtime);
}

}  // namespace gravelrun
