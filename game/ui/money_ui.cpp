/*
 * Keeps a money label in step with a bound property and shows or hides it through the canvas
 * group's alpha. OnEnable subscribes to the level load, the optional show and hide events and the
 * value; OnDisable removes the same set, with _listening making sure this happens once per enable.
 */
#include "game/ui/money_ui.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui/money_text.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

void MoneyUI::OnEnable() {
    brindle::WorldGraphManager::Level().AfterLoad.Add(this, &MoneyUI::OnLevelLoaded);
    if (_showMoney.HasReference()) _showMoney.Invoked().Add(this, &MoneyUI::Show);
    if (_hideMoney.HasReference()) _hideMoney.Invoked().Add(this, &MoneyUI::Hide);
    _money.ValueChanged().Add(this, &MoneyUI::OnMoneyChanged);
    _listening = true;
    // Catches up with changes made while disabled.
    ShowMoney(_money.Value());
}

void MoneyUI::OnDisable() {
    if (!_listening) return;
    _listening = false;
    brindle::WorldGraphManager::Level().AfterLoad.Remove(this, &MoneyUI::OnLevelLoaded);
    if (_showMoney.HasReference()) _showMoney.Invoked().Remove(this, &MoneyUI::Show);
    if (_hideMoney.HasReference()) _hideMoney.Invoked().Remove(this, &MoneyUI::Hide);
    _money.ValueChanged().Remove(this, &MoneyUI::OnMoneyChanged);
}

void MoneyUI::Show() {
    if (engine::CanvasGroup* g = _canvasGroup.get()) g->set_alpha(1);
}

void MoneyUI::Hide() {
    // The text goes on updating while hidden, so Show needs no refresh.
    if (engine::CanvasGroup* g = _canvasGroup.get()) g->set_alpha(0);
}

void MoneyUI::ShowMoney(int32_t money) {
    // The prefix comes before any minus sign: -1234 reads "$-1.2k". An int32_t has at most ten
    // digits, so "max" cannot appear here.
    if (engine::Text* t = _moneyText.get()) t->set_text(_text + GetShortMoneyType(money));
}

}  // namespace gravelrun
