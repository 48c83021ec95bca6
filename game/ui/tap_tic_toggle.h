#pragma once
// The haptics switch button of the menu: shows the switch's state, flips it when pressed (with a
// confirming pulse when it comes on), shows itself after every level load and hides on its event.
#include "engine/core/object.h"
#include "game/ui/level_flow_listener.h"
#include "mvvm/member_references.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
}  // namespace engine

namespace gravelrun {

class TapTicToggle : public LevelFlowListener {
  public:
    engine::Ref<engine::Image> _tapTicImage;
    engine::Ref<engine::Sprite> _on;
    engine::Ref<engine::Sprite> _off;
    brindle::mvvm::Property<bool> _tapTic;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    brindle::mvvm::Event<> _hideVibro;

    void Toggle();

    void OnDestroy() override;
    void OnEnable() override;

  private:
    void AfterLevelLoad() override;
    void Hide();
    void ShowState();

    bool hideListened_ = false;
};

}  // namespace gravelrun
