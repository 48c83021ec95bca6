/*
 * Gives the type registry the autopilot control and its profile asset, tying each setting's text
 * name to the member that holds it. The two types share fourteen riding settings under the same
 * names; the control adds two events and a layer mask, which a profile does not carry.
 */
#include "game/race/autopilot_module.h"

#include "engine/core/type_registry.h"
#include "game/race/autopilot_input.h"
#include "game/race/race_module.h"

namespace gravelrun::race {

// RegisterTypes runs ahead of both registrations, so one call here brings in its entries too.
void RegisterAutopilotTypes(engine::TypeRegistry& reg) {
    RegisterTypes(reg);
    // Working state such as the target, the line index and the stuck timers is left out and starts
    // from the member initialisers. The names are plain strings: renaming a member leaves its
    // registered name as it was.
    reg.Register<AutopilotInput, BaseInput>("gravelrun.Race.AutopilotInput", kGameAssembly)
        .Field("_gameCamera", &AutopilotInput::_gameCamera)
        .Field("_hideShop", &AutopilotInput::_hideShop)
        .Field("_deathLayer", &AutopilotInput::_deathLayer)
        .Field("_lookAhead", &AutopilotInput::_lookAhead)
        .Field("_clearance", &AutopilotInput::_clearance)
        .Field("_steerAngle", &AutopilotInput::_steerAngle)
        .Field("_pointReach", &AutopilotInput::_pointReach)
        .Field("_dodgeAngle", &AutopilotInput::_dodgeAngle)
        .Field("_missChance", &AutopilotInput::_missChance)
        .Field("_reactionDelay", &AutopilotInput::_reactionDelay)
        .Field("_aimAtTrampolines", &AutopilotInput::_aimAtTrampolines)
        .Field("_aimAtBots", &AutopilotInput::_aimAtBots)
        .Field("_aimAtBestBonusBlock", &AutopilotInput::_aimAtBestBonusBlock)
        .Field("_aimRange", &AutopilotInput::_aimRange)
        .Field("_aimAngle", &AutopilotInput::_aimAngle)
        .Field("_reloadWhenStuckFor", &AutopilotInput::_reloadWhenStuckFor)
        .Field("_fastBranchChance", &AutopilotInput::_fastBranchChance);
    // A new setting needs a member and an entry on both types, and a copy in ApplyProfile, before
    // a profile can change the ride.
    reg.Register<AutopilotProfile, engine::DataAsset>("gravelrun.Race.AutopilotProfile",
                                                      kGameAssembly)
        .Field("_lookAhead", &AutopilotProfile::_lookAhead)
        .Field("_clearance", &AutopilotProfile::_clearance)
        .Field("_steerAngle", &AutopilotProfile::_steerAngle)
        .Field("_pointReach", &AutopilotProfile::_pointReach)
        .Field("_dodgeAngle", &AutopilotProfile::_dodgeAngle)
        .Field("_missChance", &AutopilotProfile::_missChance)
        .Field("_reactionDelay", &AutopilotProfile::_reactionDelay)
        .Field("_aimAtTrampolines", &AutopilotProfile::_aimAtTrampolines)
        .Field("_aimAtBots", &AutopilotProfile::_aimAtBots)
        .Field("_aimAtBestBonusBlock", &AutopilotProfile::_aimAtBestBonusBlock)
        .Field("_aimRange", &AutopilotProfile::_aimRange)
        .Field("_aimAngle", &AutopilotProfile::_aimAngle)
        .Field("_reloadWhenStuckFor", &AutopilotProfile::_reloadWhenStuckFor)
        .Field("_fastBranchChance", &AutopilotProfile::_fastBranchChance);
}

}  // namespace gravelrun::race
