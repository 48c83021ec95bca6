/*
 * Describes the race's components to the engine's type registry, with one Register chain for a
 * type. RegisterTypes first brings in the mvvm and pooling types, then the riders, movement,
 * inputs, way points and track objects, and ends with the finish group. A base type comes ahead of
 * the types that name it as parent, and those list just the members they add. The text in a Field
 * call is separate from the member pointer beside it: the compiler checks the pointer, while a
 * wrong string still builds.
 */
#include "game/race/race_module.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "game/race/award.h"
#include "game/race/base_input.h"
#include "game/race/base_movement.h"
#include "game/race/bot_input.h"
#include "game/race/character.h"
#include "game/race/collidable_object.h"
#include "game/race/death_search.h"
#include "game/race/enemy_entity.h"
#include "game/race/enemy_movement.h"
#include "game/race/enemy_points.h"
#include "game/race/joy_input.h"
#include "game/race/keyboard_input.h"
#include "game/race/obstacles.h"
#include "game/race/player_movement.h"
#include "game/race/point.h"
#include "game/race/race_module_finish.h"
#include "game/race/racing_line.h"
#include "game/race/ragdoll.h"
#include "game/race/tap_tic.h"
#include "game/race/trampoline.h"
#include "game/race/trampoline_search.h"
#include "mvvm/mvvm_module.h"
#include "pooling/pooling_module.h"

namespace gravelrun::race {

namespace {

// Name("Point") yields gravelrun.Race.Point, the same form that Obstacle::Describe writes out in
// full.
std::string Name(const char* shortName) {
    return std::string("gravelrun.Race.") + shortName;
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& reg) {
    // This calls into another module and is no recursion. RegisterFinishTypes runs the mvvm
    // registration again at the end of this function, so that call must tolerate a second run on
    // the same registry.
    brindle::mvvm::RegisterTypes(reg);
    brindle::pooling::RegisterTypes(reg);
    using engine::Component;

    reg.Register<TapTic, Component>(Name("TapTic"), kGameAssembly)
        .Field("_tapTic", &TapTic::_tapTic)
        .Field("_tapTicImage", &TapTic::_tapTicImage)
        .Field("_on", &TapTic::_on)
        .Field("_off", &TapTic::_off)
        .Field("_tapticDelay", &TapTic::_tapticDelay)
        .Method("Toggle", &TapTic::Toggle);

    // IsPlayer is the flag that bonus blocks and the haptic obstacles test. SpeedBooster is the
    // boost PlayerMovement eases toward while the input is held, and AccelerationSpeed sets the
    // rate. OnStop and OnRagdoll, which a rock invokes, have no entry in this chain.
    reg.Register<Character, Component>(Name("Character"), kGameAssembly)
        .Field("IsPlayer", &Character::IsPlayer)
        .Field("_takeRate", &Character::_takeRate)
        .Field("_levelEnd", &Character::_levelEnd)
        .Field("_endCamera", &Character::_endCamera)
        .Field("Speed", &Character::Speed)
        .Field("SpeedUpgrade", &Character::SpeedUpgrade)
        .Field("SpeedBooster", &Character::SpeedBooster)
        .Field("AccelerationSpeed", &Character::AccelerationSpeed)
        .Field("MaxSpeedEnemy", &Character::MaxSpeedEnemy)
        .Field("_loseVFX", &Character::_loseVFX)
        .Field("_speedVFX", &Character::_speedVFX)
        .Field("_speedVFXPool", &Character::_speedVFXPool)
        .Field("_speedVFXPoint", &Character::_speedVFXPoint)
        .Field("_loseVFXPool", &Character::_loseVFXPool)
        .Field("_loseVFXPoint", &Character::_loseVFXPoint)
        .Field("_rateOverTime", &Character::_rateOverTime)
        .Field("_velocityOverLifetime", &Character::_velocityOverLifetime);
    reg.Register<Award, Component>(Name("Award"), kGameAssembly)
        .Field("_punchedCount", &Award::_punchedCount)
        .Field("_onReward", &Award::_onReward);
    reg.Register<EnemyEntity, Component>(Name("EnemyEntity"), kGameAssembly)
        .Field("EnemyCharacterController", &EnemyEntity::EnemyCharacterController);

    reg.Register<BaseMovement, Component>(Name("BaseMovement"), kGameAssembly)
        .Field("_gravitySpeed", &BaseMovement::_gravitySpeed)
        .Field("_accelerationTime", &BaseMovement::_accelerationTime)
        .Field("_sensitivity", &BaseMovement::_sensitivity)
        .Field("_steeringUpgrade", &BaseMovement::_steeringUpgrade)
        .Field("_wheels", &BaseMovement::_wheels)
        .Field("_wheelRotatingBooster", &BaseMovement::_wheelRotatingBooster);
    // _currentSpeedBooster, _zWheelEuler and _yForkEuler are public but left out: they start at 0
    // and are working values that Update recomputes. IForcable, the second base, is not named
    // either; a wall finds it through GetComponent.
    reg.Register<PlayerMovement, BaseMovement>(Name("PlayerMovement"), kGameAssembly)
        .Field("_cameraX", &PlayerMovement::_cameraX)
        .Field("_cameraForce", &PlayerMovement::_cameraForce)
        .Field("_wheel", &PlayerMovement::_wheel)
        .Field("_wheelEuler", &PlayerMovement::_wheelEuler)
        .Field("_fork", &PlayerMovement::_fork)
        .Field("_forkEuler", &PlayerMovement::_forkEuler);
    reg.Register<EnemyMovement, BaseMovement>(Name("EnemyMovement"), kGameAssembly)
        .Field("_wheelParticles", &EnemyMovement::_wheelParticles)
        .Field("_isWinter", &EnemyMovement::_isWinter)
        .Field("_playerRef", &EnemyMovement::_playerRef)
        .Field("_offsetValue", &EnemyMovement::_offsetValue)
        .Field("_activationDistance", &EnemyMovement::_activationDistance)
        .Field("_visual", &EnemyMovement::_visual)
        .Field("_ragdoll", &EnemyMovement::_ragdoll)
        .Field("_speedDelay", &EnemyMovement::_speedDelay)
        .Field("_speedTimer", &EnemyMovement::_speedTimer)
        .Field("_speedOffset", &EnemyMovement::_speedOffset);

    reg.Register<BaseInput, Component>(Name("BaseInput"), kGameAssembly);
    // _joystick has no entry: Start fills it from _joystickRef, casting the referenced component
    // to FloatingJoystick. If the cast fails, the input reads 0 on both axes.
    reg.Register<JoyInput, BaseInput>(Name("JoyInput"), kGameAssembly)
        .Field("_joystickRef", &JoyInput::_joystickRef)
        .Field("_gameCamera", &JoyInput::_gameCamera)
        .Field("_hideShop", &JoyInput::_hideShop);
    reg.Register<KeyBoardInput, BaseInput>(Name("KeyBoardInput"), kGameAssembly);
    reg.Register<BotInput, BaseInput>(Name("BotInput"), kGameAssembly)
        .Field("_gameCamera", &BotInput::_gameCamera);

    // The successors are references to other points, so the described data can hold a whole graph.
    // A point with _isFinish set ignores its list. The random generator is left out, and OnCreate
    // seeds it.
    reg.Register<Point, Component>(Name("Point"), kGameAssembly)
        .Field("_isFinish", &Point::_isFinish)
        .Field("_nextPoint", &Point::_nextPoint);
    reg.Register<EnemyPoints, Component>(Name("EnemyPoints"), kGameAssembly);
    reg.Register<RacingLine, Component>(Name("RacingLine"), kGameAssembly)
        .Field("_points", &RacingLine::_points)
        .Field("_fastPoints", &RacingLine::_fastPoints);

    // The underscored events are not the lists that obstacles and bonus blocks subscribe to in
    // code; those are onTriggerEnter and onTriggerStay, without the underscore, and have no entry
    // here.
    reg.Register<CollidableObject, Component>(Name("CollidableObject"), kGameAssembly)
        .Field("_onTriggerEnter", &CollidableObject::_onTriggerEnter)
        .Field("_onTriggerExit", &CollidableObject::_onTriggerExit)
        .Field("_onTriggerStay", &CollidableObject::_onTriggerStay)
        .Field("_onCollisionEnter", &CollidableObject::_onCollisionEnter)
        .Field("_onCollisionExit", &CollidableObject::_onCollisionExit);
    // Registers the base and its four kinds in one call, so a new kind of obstacle is added there
    // and not in this function.
    Obstacle::Describe(reg);
    reg.Register<Trampoline, Component>(Name("Trampoline"), kGameAssembly)
        .Field("_upPower", &Trampoline::_upPower)
        .Field("_forwardPower", &Trampoline::_forwardPower);
    reg.Register<TrampolineTrigger, Component>(Name("TrampolineTrigger"), kGameAssembly)
        .Field("TrampolineData", &TrampolineTrigger::TrampolineData);

    reg.Register<TrampolineSearch, Component>(Name("TrampolineSearch"), kGameAssembly)
        .Field("_trampolineLayer", &TrampolineSearch::_trampolineLayer)
        .Field("_trampolineRayStartPoint", &TrampolineSearch::_trampolineRayStartPoint)
        .Field("_trampolineRayLenght", &TrampolineSearch::_trampolineRayLenght);
    reg.Register<DeathSearch, Component>(Name("DeathSearch"), kGameAssembly)
        .Field("_deathLayer", &DeathSearch::_deathLayer)
        .Field("_deathRayStartPoint", &DeathSearch::_deathRayStartPoint)
        .Field("_deathRayLenght", &DeathSearch::_deathRayLenght)
        .Field("_isSearching", &DeathSearch::_isSearching);
    // Wall and Trampoline also have fields called _upPower and _forwardPower; a Field belongs to
    // the type whose Register chain it is in.
    reg.Register<Ragdoll, Component>(Name("Ragdoll"), kGameAssembly)
        .Field("_forwardPower", &Ragdoll::_forwardPower)
        .Field("_upPower", &Ragdoll::_upPower);
    // No fields are listed, yet the entry is needed for a file to name the type as a component.
    reg.Register<RagdollPart, Component>(Name("RagdollPart"), kGameAssembly);

    // The finish, the camera director and the standing.
    RegisterFinishTypes(reg);
}

}  // namespace gravelrun::race
