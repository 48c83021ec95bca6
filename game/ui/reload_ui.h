#pragma once
// The reload button: hidden after every level load, shown and hidden by its events (the race's
// start and end); pressing it plays the level again.
#include "engine/core/object.h"
#include "game/ui/level_flow_listener.h"
#include "mvvm/member_references.h"

namespace engine {
class CanvasGroup;
}  // namespace engine

namespace gravelrun {

class ReloadUI : public LevelFlowListener {
  public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    brindle::mvvm::Event<> _showReload;
    brindle::mvvm::Event<> _hideReload;

    void Reload();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void AfterLevelLoad() override { Hide(); }
    void Show();
    void Hide();
};

}  // namespace gravelrun
