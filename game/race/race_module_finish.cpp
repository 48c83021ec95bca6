/*
 * Describes the finish, bonus blocks, camera director, standing and several scene helpers to the
 * type registry. RegisterTypes in race_module.cpp calls it last, and it brings in the mvvm types
 * itself, so their registration does not depend on that caller. SeqParams is registered ahead of
 * FinishBlock, which holds one. The engine includes define types that headers such as
 * finish_block.h just forward declare, so an include that looks unused here may still be needed to
 * build.
 */
#include "game/race/race_module_finish.h"
#include "game/race/blob_shadow.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "game/race/camera_manager.h"
#include "game/race/collidable_object.h"
#include "game/race/crown.h"
#include "game/race/enemy_entity.h"
#include "game/race/enemy_speed_setup.h"
#include "game/race/finish.h"
#include "game/race/finish_arrow.h"
#include "game/race/finish_block.h"
#include "game/race/placement_generator.h"
#include "game/race/race_module.h"
#include "game/race/rate.h"
#include "game/race/speedometer.h"
#include "game/race/texture_randomizer.h"
#include "mvvm/mvvm_module.h"
#include "packages/virtual_camera.h"

namespace gravelrun::race {

namespace {

// Has the same body as the helper in race_module.cpp. The unnamed namespace keeps the two apart;
// without it both would be gravelrun::race::Name(const char*) and clash at link time.
std::string Name(const char* shortName) {
    return std::string("gravelrun.Race.") + shortName;
}

}  // namespace

void RegisterFinishTypes(engine::TypeRegistry& reg) {
    // When the call comes from race_module.cpp, this registration has already run on the same
    // registry, so here it is a repeat.
    brindle::mvvm::RegisterTypes(reg);
    using engine::Component;

    // Registered with no parent type, as are SeqParams and TextureData; the other types in this
    // function name Component.
    reg.Register<BlockData>(Name("BlockData"), kGameAssembly)
        .Field("Booster", &BlockData::Booster)
        .Field("BlockColor", &BlockData::BlockColor);
    // Generate and Clear are registered as methods, here and on PlacementGenerator, so the
    // registry has a named entry for them beside the fields.
    reg.Register<Finish, Component>(Name("Finish"), kGameAssembly)
        .Field("_trigger", &Finish::_trigger)
        .Field("_takeRate", &Finish::_takeRate)
        .Field("_bonus", &Finish::_bonus)
        .Field("_particlesParents", &Finish::_particlesParents)
        .Field("_celebrationPools", &Finish::_celebrationPools)
        .Field("_finishType", &Finish::_finishType)
        .Field("_finishTypes", &Finish::_finishTypes)
        .Field("_finishBlocks", &Finish::_finishBlocks)
        .Field("_finishBlock", &Finish::_finishBlock)
        .Field("_matrix", &Finish::_matrix)
        .Field("_blockDatas", &Finish::_blockDatas)
        .Method("Generate", &Finish::Generate)
        .Method("Clear", &Finish::Clear);
    // These numbers feed FinishBlock::StartFlight. ForwardDistance runs along the block's forward
    // axis and DownDistance is subtracted from its starting height: from (0, 2, 10) facing (0, 0,
    // 1), distances of 4 and 3 lead to z 14 and then to height -1. RotateTime and RotateLoops are
    // used twice, once beside each move.
    reg.Register<SeqParams>(Name("SeqParams"), kGameAssembly)
        .Field("ForwardDistance", &SeqParams::ForwardDistance)
        .Field("ForwardMoveTime", &SeqParams::ForwardMoveTime)
        .Field("RotateTime", &SeqParams::RotateTime)
        .Field("RotateLoops", &SeqParams::RotateLoops)
        .Field("DownDistance", &SeqParams::DownDistance)
        .Field("DownMoveTime", &SeqParams::DownMoveTime);
    // Start does not rebuild the label from _booster: SetUp writes both, so a booster of 5 with
    // the default _addition reads x5 once SetUp has run. An _isActive of false makes the block
    // ignore touches, and nothing in the class sets it back to true. _hasSequence, _started and
    // _subscribed are left out and begin as false.
    reg.Register<FinishBlock, Component>(Name("FinishBlock"), kGameAssembly)
        .Field("MyIndex", &FinishBlock::MyIndex)
        .Field("_takeBonus", &FinishBlock::_takeBonus)
        .Field("_trigger", &FinishBlock::_trigger)
        .Field("_meshRenderer", &FinishBlock::_meshRenderer)
        .Field("_bonus", &FinishBlock::_bonus)
        .Field("_booster", &FinishBlock::_booster)
        .Field("_text", &FinishBlock::_text)
        .Field("_addition", &FinishBlock::_addition)
        .Field("_isActive", &FinishBlock::_isActive)
        .Field("_seqParams", &FinishBlock::_seqParams);
    reg.Register<FinishArrow, Component>(Name("FinishArrow"), kGameAssembly)
        .Field("_finishPointRef", &FinishArrow::_finishPointRef);
    // _random has no entry and SetSeed is not a registered method, so a chosen seed has to be set
    // from code. By default _density and both height limits are 0 and the scales are 1, so a
    // useful scatter has to be set up through these fields.
    reg.Register<PlacementGenerator, Component>(Name("PlacementGenerator"), kGameAssembly)
        .Field("_template", &PlacementGenerator::_template)
        .Field("GenerationName", &PlacementGenerator::GenerationName)
        .Field("_density", &PlacementGenerator::_density)
        .Field("_targetLayer", &PlacementGenerator::_targetLayer)
        .Field("_minHeight", &PlacementGenerator::_minHeight)
        .Field("_maxHeight", &PlacementGenerator::_maxHeight)
        .Field("_xRange", &PlacementGenerator::_xRange)
        .Field("_zRange", &PlacementGenerator::_zRange)
        .Field("_rotationRange", &PlacementGenerator::_rotationRange)
        .Field("_isCube", &PlacementGenerator::_isCube)
        .Field("_minScaleCube", &PlacementGenerator::_minScaleCube)
        .Field("_maxScaleCube", &PlacementGenerator::_maxScaleCube)
        .Field("_minScale", &PlacementGenerator::_minScale)
        .Field("_maxScale", &PlacementGenerator::_maxScale)
        .Method("Generate", &PlacementGenerator::Generate)
        .Method("Clear", &PlacementGenerator::Clear);

    // PlayerMovement has a _cameraX and a _cameraForce of its own and is the writing side: it sets
    // the steering in each Update while the property has a reference, and raises the event on a
    // push with upPower above 0. JoyInput likewise invokes its own _gameCamera when the race
    // starts.
    reg.Register<CameraManager, Component>(Name("CameraManager"), kGameAssembly)
        .Field("_characterController", &CameraManager::_characterController)
        .Field("_cameraForce", &CameraManager::_cameraForce)
        .Field("_cameraForceCurve", &CameraManager::_cameraForceCurve)
        .Field("_shakeCurve", &CameraManager::_shakeCurve)
        .Field("_shakePower", &CameraManager::_shakePower)
        .Field("_wallShakeCurve", &CameraManager::_wallShakeCurve)
        .Field("_wallShakePower", &CameraManager::_wallShakePower)
        .Field("_wallShakeTime", &CameraManager::_wallShakeTime)
        .Field("_portraitFollowOffset", &CameraManager::_portraitFollowOffset)
        .Field("_portraitTrackedOffset", &CameraManager::_portraitTrackedOffset)
        .Field("_portraitFieldOfView", &CameraManager::_portraitFieldOfView)
        .Field("_lookUpperCurve", &CameraManager::_lookUpperCurve)
        .Field("_lookUpperPower", &CameraManager::_lookUpperPower)
        .Field("_maxFOV", &CameraManager::_maxFOV)
        .Field("_minFOV", &CameraManager::_minFOV)
        .Field("_camera", &CameraManager::_camera)
        .Field("_activeRenderMask", &CameraManager::_activeRenderMask)
        .Field("_staticRenderMask", &CameraManager::_staticRenderMask)
        .Field("_startCamera", &CameraManager::_startCamera)
        .Field("_start", &CameraManager::_start)
        .Field("_gameCamera", &CameraManager::_gameCamera)
        .Field("_cameraX", &CameraManager::_cameraX)
        .Field("_xSpeed", &CameraManager::_xSpeed)
        .Field("_game", &CameraManager::_game)
        .Field("_endCamera", &CameraManager::_endCamera)
        .Field("_end", &CameraManager::_end)
        .Field("_timeBeforeActiveRender", &CameraManager::_timeBeforeActiveRender);

    // _takeRate is also a field of Character and Finish, _playerRef of EnemyMovement and _level of
    // EnemySpeedSetUp. Each entry points at its own class's member, so changing one string leaves
    // the others as they are.
    reg.Register<Rate, Component>(Name("Rate"), kGameAssembly)
        .Field("_trysBeforeWin", &Rate::_trysBeforeWin)
        .Field("_takeRate", &Rate::_takeRate)
        .Field("_rate", &Rate::_rate)
        .Field("_level", &Rate::_level)
        .Field("_lastFakeUsers", &Rate::_lastFakeUsers)
        .Field("_playerRef", &Rate::_playerRef);
    reg.Register<Crown, Component>(Name("Crown"), kGameAssembly)
        .Field("_rate", &Crown::_rate)
        .Field("_crown", &Crown::_crown)
        .Field("_rotateDirection", &Crown::_rotateDirection)
        .Field("_rotationSpeed", &Crown::_rotationSpeed);
    reg.Register<BlobShadow, Component>(Name("BlobShadow"), kGameAssembly)
        .Field("_target", &BlobShadow::_target)
        .Field("_groundMask", &BlobShadow::_groundMask)
        .Field("_size", &BlobShadow::_size)
        .Field("_maxHeight", &BlobShadow::_maxHeight)
        .Field("_minScale", &BlobShadow::_minScale)
        .Field("_lift", &BlobShadow::_lift)
        .Field("_followTarget", &BlobShadow::_followTarget);
    reg.Register<EnemySpeedSetUp, Component>(Name("EnemySpeedSetUp"), kGameAssembly)
        .Field("_speedSetUp", &EnemySpeedSetUp::_speedSetUp)
        .Field("_level", &EnemySpeedSetUp::_level)
        .Field("_speed", &EnemySpeedSetUp::_speed)
        .Field("_maxSpeed", &EnemySpeedSetUp::_maxSpeed)
        .Field("_minSpeed", &EnemySpeedSetUp::_minSpeed);
    reg.Register<Speedometer, Component>(Name("Speedometer"), kGameAssembly)
        .Field("_speedometerPoint", &Speedometer::_speedometerPoint)
        .Field("_text", &Speedometer::_text)
        .Field("_minMaxValue", &Speedometer::_minMaxValue)
        .Field("_velocityFactor", &Speedometer::_velocityFactor)
        .Field("_additionalText", &Speedometer::_additionalText);
    // texture and mesh carry no leading underscore because the members have none; the field
    // strings in this function repeat the member names letter for letter.
    reg.Register<TextureData>(Name("TextureData"), kGameAssembly)
        .Field("texture", &TextureData::texture)
        .Field("mesh", &TextureData::mesh);
    reg.Register<TextureRandomizer, Component>(Name("TextureRandomizer"), kGameAssembly)
        .Field("_isActive", &TextureRandomizer::_isActive)
        .Field("_textureDatas", &TextureRandomizer::_textureDatas)
        .Field("_meshRenderer", &TextureRandomizer::_meshRenderer);
}

}  // namespace gravelrun::race
