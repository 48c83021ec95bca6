#pragma once
// The tutorial hint: shown after every level load, hidden by its event (the race's start).
#include "engine/core/object.h"
#include "game/ui/level_flow_listener.h"
#include "mvvm/member_references.h"

namespace engine {
class CanvasGroup;
}  // namespace engine

namespace gravelrun {

class TutorialUI : public LevelFlowListener {
  public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    brindle::mvvm::Event<> _hideTutorial;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void AfterLevelLoad() override;
    void Hide();
};

}  // namespace gravelrun
