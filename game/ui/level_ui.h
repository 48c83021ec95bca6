#pragma once
// The level display: "level N" labels and a strip of level icons showing the group of levels the
// current one belongs to, the current one outlined, with end pieces that alternate from one group
// to the next. Shown after every level load, hidden on its hide event.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "mvvm/member_references.h"

namespace engine {
class CanvasGroup;
class Image;
class Outline;
class Sprite;
class Text;
}  // namespace engine

namespace brindle {
class SceneHandle;
class WorldGraphManager;
}  // namespace brindle

namespace gravelrun {

class LevelIconUI : public engine::Component {
  public:
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Image> _levelPrev;
    engine::Ref<engine::Outline> _outline;

    void SetText(int32_t number);
    void SetUpLevelPrev(engine::Sprite* sprite, bool show);
    void SetSelected(bool selected);
};

class LevelUI : public engine::Component {
  public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    brindle::mvvm::Event<> _hidePanel;
    // The level flow's number of the level being played (see ShownLevelNumber).
    brindle::mvvm::Property<int32_t> _currentLevelNumber;
    std::vector<engine::Ref<engine::Text>> _levelsText;
    std::vector<engine::Ref<engine::Sprite>> _levelSprites;
    std::vector<engine::Ref<LevelIconUI>> _levelIcons;

    void OnEnable() override;
    void OnDisable() override;

    // Shows level `shownNumber` (as players count) in the labels and the strip.
    void Refresh(int32_t shownNumber);

  private:
    void OnLevelLoaded(brindle::WorldGraphManager*, brindle::SceneHandle*, engine::Scene*);
    void OnHide();
    void OnNumberChanged(int32_t, int32_t number);
    bool _listening = false;
};

}  // namespace gravelrun
