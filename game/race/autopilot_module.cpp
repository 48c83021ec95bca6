#include "game/race/autopilot_module.h"

#include "engine/core/type_registry.h"
#include "game/race/autopilot_input.h"
#include "game/race/race_module.h"

namespace gravelrun::race {

void RegisterAutopilotTypes(engine::TypeRegistry& reg) {
    RegisterTypes(reg);
    reg.Register<AutopilotInput, BaseInput>("gravelrun.Race.AutopilotInput", kGameAssembly)
        .Field("_gameCamera", &AutopilotInput::_gameCamera)
        .Field("_hideShop", &AutopilotInput::_hideShop)
        .Field("_deathLayer", &AutopilotInput::_deathLayer)
        .Field("_lookAhead", &AutopilotInput::_lookAhead)
        .Field("_clearance", &AutopilotInput::_clearance)
        .Field("_steerAngle", &AutopilotInput::_steerAngle)
        .Field("_pointReach", &AutopilotInput::_pointReach)
        .Field("_dodgeAngle", &AutopilotInput::_dodgeAngle)
        .Field("_missChance", &AutopilotInput::_missChance);
}

}  // namespace gravelrun::race
