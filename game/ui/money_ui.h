#pragma once
// The money display: the player's money in its short form after a prefix, kept current with every
// change, shown after every level load and on its show event, hidden on its hide event.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "mvvm/member_references.h"

namespace engine {
class CanvasGroup;
class Scene;
class Text;
}  // namespace engine

namespace brindle {
class SceneHandle;
class WorldGraphManager;
}  // namespace brindle

namespace gravelrun {

class MoneyUI : public engine::Component {
  public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    brindle::mvvm::Event<> _showMoney;
    brindle::mvvm::Event<> _hideMoney;
    brindle::mvvm::Property<int32_t> _money;
    engine::Ref<engine::Text> _moneyText;
    std::string _text = "$";

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnLevelLoaded(brindle::WorldGraphManager*, brindle::SceneHandle*, engine::Scene*) {
        Show();
    }
    void Show();
    void Hide();
    void OnMoneyChanged(int32_t, int32_t money) { ShowMoney(money); }
    void ShowMoney(int32_t money);
    bool _listening = false;
};

}  // namespace gravelrun
