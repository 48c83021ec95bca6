#pragma once
// The black screen over level loads: it fades in when a level starts loading and out once the
// level is there and the screen is fully black, closing the last panels as it goes. A load that
// starts during the fade-out stops it and fades back in from where it was.
#include "engine/core/object.h"
#include "game/ui/level_flow_listener.h"
#include "mvvm/member_references.h"
#include "packages/tweens.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace gravelrun {

class BlackScreenAnim : public LevelFlowListener {
  public:
    brindle::mvvm::Event<> _hideLastPanels;
    engine::Ref<engine::SceneObject> _blackScreen;
    engine::Ref<engine::Image> _blackScreenImage;
    float _timeToDoBlackScreen = 0.5f;

    void Show();
    void Hide();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void BeforeLevelLoad() override { Show(); }
    void AfterLevelLoad() override { Hide(); }

    engine::packages::TweenRef _showSeq;
    engine::packages::TweenRef _hideSeq;
    bool hideAfterShow_ = false;
};

}  // namespace gravelrun
