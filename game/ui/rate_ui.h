#pragma once
// The player's place during the race: hidden after every load, shown and hidden by its events,
// and on every change of the place its icon (the first-place one for the top ten) and its text,
// the place as an English ordinal ("1st", "2nd", "3rd", "11th").
#include <string>

#include "engine/core/object.h"
#include "game/ui/level_flow_listener.h"
#include "mvvm/member_references.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace gravelrun {

class RateUI : public LevelFlowListener {
  public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    brindle::mvvm::Event<> _showRate;
    brindle::mvvm::Event<> _hideRate;
    brindle::mvvm::Property<int32_t> _rate;
    engine::Ref<engine::Text> _rateText;
    std::string _text = "st";  // kept for content; the suffix shown is the place's own ordinal
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Sprite> _defaultIcon;
    engine::Ref<engine::Sprite> _1stPlaceIcon;

    // The text a place shows.
    static std::string PlaceText(int32_t place);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void AfterLevelLoad() override { Hide(); }
    void Show();
    void Hide();
    void OnRateChanged() { ShowPlace(_rate.Value()); }
    void ShowPlace(int32_t place);
};

}  // namespace gravelrun
