#pragma once
// A shop button: shows an upgrade from the first time the player can afford it, fades in before
// every level load and out at the race start, colours its price by whether the money covers it,
// and buys: pays, raises the level, bounces, pulses the haptics and raises the item's buy event.
// At the item's highest level it shows "max" and takes no presses, so money is never paid for
// nothing. A button enabled before the items are initialised waits for its item's interface.
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "game/ui/level_flow_listener.h"
#include "game/ui/shop_data.h"
#include "mvvm/member_references.h"
#include "packages/tweens.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace brindle::mvvm {
class TextApplicator;
}

namespace gravelrun {

class ShopBase : public LevelFlowListener {
  public:
    brindle::mvvm::Property<bool> _showShop;
    engine::Ref<engine::SceneObject> _allVisual;
    brindle::mvvm::Event<> _hideShop;
    engine::Ref<ShopData> _shopData;
    brindle::mvvm::Property<int32_t> _money;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Color _noMoneyColor{1, 0.35f, 0.35f, 1};
    engine::Ref<engine::Image> _priceBG;
    engine::Ref<engine::CanvasGroup> _canvasGroupBG;
    engine::Ref<engine::Text> _priceText;
    float _tweenTime = 0.2f;
    engine::Ref<engine::Transform> _button;
    engine::AnimationCurve _bounceCurve;
    engine::Vector3 _bounceMaxScale{1.2f, 1.2f, 1.2f};
    float _bounceTime = 0.2f;
    engine::packages::TweenRef _bounce;
    bool _isActive = true;
    // Ours: the label that shows the level (its authored text holds the wildcard), optional.
    engine::Ref<brindle::mvvm::TextApplicator> _levelText;

    virtual void ShowTween();
    virtual void HideTween();
    // Bound to the button's press in content (a button response calling "Buy"). The button on
    // `_button`'s object stops taking presses at the highest level.
    void Buy();

    // The item's current level, price and whether it is at its highest level (false while waiting).
    int Level() const;
    int CurrentPrice() const;
    bool AtMaxLevel() const;
    bool Ready() const { return item() != nullptr; }
    // The pressable button on `_button`'s object (null when there is none).
    engine::Button* PressButton() const;

    void OnEnable() override;
    // Labels below the button are created after it is enabled: show the level once they exist.
    void Start() override { UpdatePrice(); }
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void BeforeLevelLoad() override { ShowTween(); }
    void AfterLevelLoad() override { TryShowShop(); }

  private:
    ShopInterface* item() const;
    // The enable steps that need the item's interface.
    void Attach();
    void Detach();
    void OnInterfaceChanged(ShopInterface* oldValue, ShopInterface* newValue);
    void TryShowShop();
    void UpdateAffordability();
    void OnMoneyChanged() { UpdateAffordability(); }
    void OnLevelChanged();
    void UpdatePrice();
    void UpdateBooster();
    void StartFade(float from, float to, bool refreshWhenDone);

    bool enabled_ = false;
    bool waiting_ = false;
    engine::Ref<brindle::mvvm::DataModelProperty<>> listenedLevel_;
    engine::packages::TweenRef fade_;
};

// The three kinds differ only in their content.
class ShopSpeed : public ShopBase {};
class ShopMoney : public ShopBase {};
class ShopControl : public ShopBase {};

}  // namespace gravelrun
