#pragma once
// What the interface reads off the race of each level: how far along the track the player is
// (a fraction from the start to the finish line, for the progress bar), and the race camera's
// widening while the player boosts, so holding the finger down is seen as well as heard.
#include "engine/core/object.h"
#include "game/ui/level_flow_listener.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace engine::packages {
class VirtualCamera;
}  // namespace engine::packages

namespace gravelrun {

class Character;
class PlayerMovement;

class RaceView : public LevelFlowListener {
  public:
    brindle::mvvm::Property<brindle::mvvm::ComponentRef> _player;  // the player's Character
    brindle::mvvm::Property<float> _progress;
    float _boostFieldOfView = 8;  // degrees added to the race view at full boost

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    void AfterLevelLoad() override;
    void FindTrack(const Character& player);
    void UpdateProgress(const Character& player);
    void UpdateBoostView(const Character& player);

    float startZ_ = 0;
    float finishZ_ = 0;
    bool haveTrack_ = false;
    bool needsTrack_ = true;
    engine::Ref<engine::packages::VirtualCamera> camera_;
    float lastSet_ = 0;   // the field of view this component wrote last
    float lastKick_ = 0;  // the widening in it
};

}  // namespace gravelrun
