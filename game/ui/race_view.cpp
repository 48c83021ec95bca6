#include "game/ui/race_view.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/race/camera_manager.h"
#include "game/race/character.h"
#include "game/race/finish.h"
#include "game/race/player_movement.h"
#include "packages/virtual_camera.h"

namespace gravelrun {

void RaceView::OnEnable() {
    ListenToLevelLoads(true);
    AfterLevelLoad();
}

void RaceView::OnDisable() {
    ListenToLevelLoads(false);
}

void RaceView::AfterLevelLoad() {
    haveTrack_ = false;
    needsTrack_ = true;
    camera_ = {};
    lastSet_ = lastKick_ = 0;
    if (_progress.HasReference()) _progress.SetValue(0);
}

void RaceView::FindTrack(const Character& player) {
    needsTrack_ = false;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    if (CameraManager* cameras = rt->FindFirst<CameraManager>()) camera_ = cameras->_game;
    const Finish* finish = rt->FindFirst<Finish>();
    if (!finish) return;
    startZ_ = player.transform()->position().z;
    finishZ_ = finish->transform()->position().z;
    haveTrack_ = finishZ_ != startZ_;
}

void RaceView::LateUpdate() {
    // The player of a new level is published once its objects are up, which may be after the
    // level's after-load: the track is looked up on the first frame that has it.
    const Character* player =
        _player.HasReference() ? dynamic_cast<const Character*>(_player.Value().get()) : nullptr;
    if (!player) return;
    if (needsTrack_) FindTrack(*player);
    UpdateProgress(*player);
    UpdateBoostView(*player);
}

void RaceView::UpdateProgress(const Character& player) {
    if (!haveTrack_ || !_progress.HasReference()) return;
    const float z = player.transform()->position().z;
    _progress.SetValue(std::clamp((z - startZ_) / (finishZ_ - startZ_), 0.0f, 1.0f));
}

void RaceView::UpdateBoostView(const Character& player) {
    engine::packages::VirtualCamera* camera = camera_.get();
    const PlayerMovement* movement = player.GetComponent<PlayerMovement>();
    if (!camera || !movement || player.SpeedBooster <= 0) return;
    // The camera manager writes the field of view too (its trampoline kick): what it wrote since
    // our last frame is the base, otherwise our own base goes on.
    const float current = camera->fieldOfView();
    const float base = current == lastSet_ ? current - lastKick_ : current;
    const float boost =
        std::clamp(movement->_currentSpeedBooster / player.SpeedBooster, 0.0f, 1.0f);
    lastKick_ = _boostFieldOfView * boost;
    lastSet_ = base + lastKick_;
    camera->set_fieldOfView(lastSet_);
}

}  // namespace gravelrun
