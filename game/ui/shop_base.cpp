/*
 * A shop button joins three sources: the item's data, the player's money and level-load events.
 * Enabling it either attaches to the item's interface at once or waits for that interface to be
 * published, and then attaches. From then on a level change refreshes effect, price and colours,
 * while a money change refreshes only the colours. Buy writes money and level through the same
 * properties, so its own writes also run those listeners. Disabling removes the listeners except
 * the level-flow ones, which stay until destruction.
 */
#include "game/ui/shop_base.h"

#include <any>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/race/tap_tic.h"
#include "game/ui/money_text.h"
#include "ui/text_applicator.h"

namespace gravelrun {

using engine::packages::Tweens;

// Gives null when there is no data, when the interface is not published yet, or when it has no
// model. The other methods take null to mean the button is still waiting.
ShopInterface* ShopBase::item() const {
    const ShopData* data = _shopData.get();
    ShopInterface* i = data ? data->Interface() : nullptr;
    return i && i->Model() ? i : nullptr;
}

int ShopBase::Level() const {
    const ShopInterface* i = item();
    return i ? i->Level.Value() : 0;
}

// Reads _shopData without a check, so callers test item() first.
int ShopBase::CurrentPrice() const {
    return _shopData->Price(Level());
}

// The item test comes first because it also proves that _shopData is there.
bool ShopBase::AtMaxLevel() const {
    return item() && Level() >= _shopData->MaxLevel;
}

engine::Button* ShopBase::PressButton() const {
    engine::Transform* t = _button.get();
    return t ? t->sceneObject()->GetComponent<engine::Button>() : nullptr;
}

void ShopBase::OnEnable() {
    enabled_ = true;
    ListenToLevelLoads(true);
    if (_hideShop.HasReference()) _hideShop.Invoked().Add(this, &ShopBase::HideTween);
    if (_money.HasReference()) _money.VoidValueChanged().Add(this, &ShopBase::OnMoneyChanged);
    if (item()) {
        Attach();
        return;
    }
    // The items are initialised by their holder, which may come later: stay hidden until then.
    if (engine::SceneObject* visual = _allVisual.get()) visual->SetActive(false);
    if (ShopData* data = _shopData.get()) {
        data->_interface.ValueChanged().Add(this, &ShopBase::OnInterfaceChanged);
        // Tells OnDisable that this listener is still attached and has to be removed.
        waiting_ = true;
    }
}

void ShopBase::OnDisable() {
    enabled_ = false;
    if (_hideShop.HasReference()) _hideShop.Invoked().Remove(this, &ShopBase::HideTween);
    if (_money.HasReference()) _money.VoidValueChanged().Remove(this, &ShopBase::OnMoneyChanged);
    Detach();
    if (waiting_) {
        if (ShopData* data = _shopData.get())
            data->_interface.ValueChanged().Remove(this, &ShopBase::OnInterfaceChanged);
        waiting_ = false;
    }
}

void ShopBase::OnDestroy() {
    // The level-flow listeners outlive disabling (the button fades in before a load even while
    // hidden); they go with the button.
    ListenToLevelLoads(false);
}

// An interface published without a model leaves the button waiting for the next change.
void ShopBase::OnInterfaceChanged(ShopInterface*, ShopInterface*) {
    if (!enabled_ || !item()) return;
    _shopData->_interface.ValueChanged().Remove(this, &ShopBase::OnInterfaceChanged);
    waiting_ = false;
    Attach();
}

void ShopBase::Attach() {
    TryShowShop();
    ShowTween();
    UpdateBooster();
    // Drops any earlier level listener first, so attaching again cannot make one change run the
    // handler twice.
    Detach();
    if (brindle::mvvm::DataModelProperty<>* level = item()->Level.Member()) {
        level->VoidValueChanged().Add(this, &ShopBase::OnLevelChanged);
        listenedLevel_ = engine::Ref<brindle::mvvm::DataModelProperty<>>(level);
    }
    UpdatePrice();
}

void ShopBase::Detach() {
    // Uses the remembered member, since the item may by now give another one or none.
    if (brindle::mvvm::DataModelProperty<>* level = listenedLevel_.get())
        level->VoidValueChanged().Remove(this, &ShopBase::OnLevelChanged);
    listenedLevel_ = {};
}

void ShopBase::OnLevelChanged() {
    // A level restored from the save or written by anyone else shows at once and takes effect in
    // the next race.
    UpdateBooster();
    UpdatePrice();
    UpdateAffordability();
}

void ShopBase::TryShowShop() {
    if (!item()) return;
    if (_showShop.HasReference()) {
        // The flag is only ever raised here. With a price of 50, having 60 sets it, and the button
        // stays visible after the money drops to 10.
        if (_money.Value() >= CurrentPrice()) _showShop.SetValue(true);
        if (engine::SceneObject* visual = _allVisual.get()) visual->SetActive(_showShop.Value());
    }
}

void ShopBase::StartFade(float from, float to, bool refreshWhenDone) {
    engine::CanvasGroup* group = _canvasGroup.get();
    if (!group) return;
    // Stops a fade still running, so that two fades do not write the same alpha in turn.
    fade_.Kill();
    group->set_alpha(from);
    engine::Ref<engine::CanvasGroup> target(group);
    auto fade = Tweens::Value(from, to, _tweenTime, [target](float a) {
        if (engine::CanvasGroup* g = target.get()) g->set_alpha(a);
    });
    fade.SetLink(this);
    // A fade in ends with a colour refresh; a fade out needs none, as UpdateAffordability does
    // nothing while inactive.
    if (refreshWhenDone) fade.OnComplete([this] { UpdateAffordability(); });
    fade_ = fade.Play();
}

void ShopBase::ShowTween() {
    _isActive = true;
    if (engine::CanvasGroup* group = _canvasGroup.get()) {
        group->set_interactable(true);
        group->set_blocksRaycasts(true);
    }
    StartFade(0, 1, true);
}

void ShopBase::HideTween() {
    _isActive = false;
    if (engine::CanvasGroup* group = _canvasGroup.get()) {
        // Presses stop at once, not when the fade out is over.
        group->set_interactable(false);
        group->set_blocksRaycasts(false);
    }
    StartFade(1, 0, false);
}

void ShopBase::UpdateAffordability() {
    if (!_isActive || !item()) return;
    // At a price of 50, having 49 gives the tint and half alpha, and having 50 gives white and
    // full alpha. The highest level never counts as short.
    const bool short_ = !AtMaxLevel() && _money.Value() < CurrentPrice();
    if (engine::Image* bg = _priceBG.get())
        bg->set_color(short_ ? _noMoneyColor : engine::Color{1, 1, 1, 1});
    if (engine::CanvasGroup* g = _canvasGroupBG.get()) g->set_alpha(short_ ? 0.5f : 1.0f);
}

void ShopBase::UpdatePrice() {
    if (!item()) return;
    const bool atMax = AtMaxLevel();
    if (engine::Text* price = _priceText.get())
        price->set_text(atMax ? "max" : GetShortMoneyType(CurrentPrice()));
    if (brindle::mvvm::TextApplicator* level = _levelText.get())
        level->SetValue(std::any(static_cast<int32_t>(Level())));
    if (engine::Button* b = PressButton()) b->set_interactable(!atMax);
}

void ShopBase::UpdateBooster() {
    ShopInterface* i = item();
    if (i && i->Booster.HasReference()) i->Booster.SetValue(_shopData->Booster(Level()));
}

void ShopBase::Buy() {
    ShopInterface* i = item();
    if (!i) return;
    // Level and price are read before anything is written, because each write can run listeners.
    // At level 3, price 40 and money 100, the money becomes 60 first and then the level 4.
    const int level = i->Level.Value();
    const int price = _shopData->Price(level);
    if (_money.Value() < price) return;
    _money.SetValue(_money.Value() - price);
    if (engine::Transform* button = _button.get()) {
        // Back to normal size first, so a quick second press does not start its bounce from a
        // half-grown button.
        button->set_localScale(engine::Vector3{1, 1, 1});
        _bounce.Kill();
        _bounce = Tweens::Scale(button, _bounceMaxScale, _bounceTime).SetEase(_bounceCurve);
    }
    if (level < _shopData->MaxLevel) i->Level.SetValue(level + 1);
    TapTic::DoLight();
    i->BuyEvent.Invoke();
    UpdatePrice();
    UpdateBooster();
}

}  // namespace gravelrun
