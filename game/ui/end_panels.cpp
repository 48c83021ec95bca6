/*
 * Settles how a race ended and passes the result to the panels, the speed tuning and the
 * analytics. The take-rate event stores the current place in _fixedRate, and OnLevelEnd judges a
 * finish by that stored place, so the event has to come before a finishing level end. The
 * _panelShowed flag lets the first level end through and blocks later ones until a load or reload
 * clears it.
 */
#include "game/ui/end_panels.h"

#include "game/ui/panel.h"
#include "game/ui/publisher_analytics.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

namespace {
constexpr int32_t kLastWinningPlace = 10;
}

void EndPanels::OnEnable() {
    _onLevelEnd.GenericInvoked().Add(this, &EndPanels::OnLevelEnd);
    if (_onLevelReloaded.HasReference())
        _onLevelReloaded.Invoked().Add(this, &EndPanels::OnLevelReloaded);
    _takeRate.Invoked().Add(this, &EndPanels::OnTakeRate);
    // Every level load starts idle, not only a reload: after "next level" the new race must be
    // able to show its panel too.
    brindle::WorldGraphManager::Level().AfterLoad.Add(this, &EndPanels::OnLevelLoaded);
    _listening = true;
}

void EndPanels::OnDisable() {
    // A call without a matching OnEnable has no listeners to take off.
    if (!_listening) return;
    _listening = false;
    _onLevelEnd.GenericInvoked().Remove(this, &EndPanels::OnLevelEnd);
    if (_onLevelReloaded.HasReference())
        _onLevelReloaded.Invoked().Remove(this, &EndPanels::OnLevelReloaded);
    _takeRate.Invoked().Remove(this, &EndPanels::OnTakeRate);
    brindle::WorldGraphManager::Level().AfterLoad.Remove(this, &EndPanels::OnLevelLoaded);
}

void EndPanels::OnTakeRate() {
    _fixedRate = _rate.Value();
}

void EndPanels::OnLevelReloaded() {
    _panelShowed = false;
    if (Panel* p = _winPanel.get()) p->HidePanel();
    if (Panel* p = _losePanel.get()) p->HidePanel();
}

Panel* EndPanels::ShownPanel() const {
    if (!_panelShowed) return nullptr;
    for (Panel* p : {_winPanel.get(), _losePanel.get()})
        if (p && p->IsShown()) return p;
    return nullptr;
}

void EndPanels::OnLevelEnd(bool finished) {
    if (_panelShowed) return;
    _panelShowed = true;
    LetGoOfJoysticks();
    // A crash takes the live place instead of the stored one. On a finish, a stored 10 sends true
    // to the speed tuning and 11 sends false.
    if (finished)
        _speedSetUp.Invoke(_fixedRate <= kLastWinningPlace);
    else
        _fixedRate = _rate.Value();

    const bool inTopTen = _fixedRate <= kLastWinningPlace;
    if (Panel* p = finished ? _winPanel.get() : _losePanel.get())
        p->ShowPanel(_fixedRate, inTopTen);

    // A finish in 11th place opens the win panel but is reported as a failed level.
    if (finished && inTopTen)
        PublisherWinLoseReporter::WinLevel();
    else
        PublisherWinLoseReporter::FailLevel();

    if (_hideGamePanel.HasReference()) _hideGamePanel.Invoke();
}

}  // namespace gravelrun
