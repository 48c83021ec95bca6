/*
 * Works out the payout for a finished race, shows its parts and pays it. ShowPanel does all of
 * this in one call, so the money is already paid when the on-screen count begins. The count has
 * two stages, a delayed task and then a tween, and StopCount ends whichever is pending. The button
 * afterwards only picks the level to load, using the isWin value stored by ShowPanel.
 */
#include "game/ui/win_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "game/race/tap_tic.h"
#include "game/ui/money_text.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

namespace {

constexpr int32_t kLastWinningPlace = 10;

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->set_text(std::move(text));
}

void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// Place 3 gives 500 - 45 * 3 = 365. The clamp makes place 12 pay the same 50 as place 10, and a
// negative place counts as 0.
int64_t WinPanel::PlaceReward(int32_t rate) {
    // The integer part of 500 + (50 - 500) * clamp(rate / 10, 0, 1), in whole numbers: the float
    // form would lose a unit to rounding (place 3 would pay 364).
    return 500 - 45 * static_cast<int64_t>(std::clamp(rate, 0, 10));
}

// For place 3, bonus 2 and 4 awards: place is 365, bonus 730, awards 200 and total 1295. The
// products are taken in 64 bits, because place is already int64_t and awards is widened before
// multiplying.
WinReward WinPanel::Reward(int32_t rate, int32_t bonus, int32_t awards) {
    WinReward r;
    r.place = PlaceReward(rate);
    r.bonus = r.place * bonus;
    r.awards = 50 * static_cast<int64_t>(awards);
    r.total = r.awards + r.place + r.bonus;
    return r;
}

int64_t WinPanel::UpgradedTotal(int64_t total, double upgrade) {
    // Written as a negated test so that NaN, as well as zero or a negative share, returns the
    // total unchanged.
    if (!(upgrade > 0)) return total;
    const double upgraded = std::trunc(static_cast<double>(total) * (1 + upgrade));
    // With 1295 and 0.1 the product is about 1424.5, truncated to 1424. The bound lies just under
    // the int64_t maximum, since converting a larger double would be undefined.
    return upgraded < 9.0e18 ? static_cast<int64_t>(upgraded) : total;
}

void WinPanel::ShowPanel(int32_t rate, bool result) {
    Panel::ShowPanel(rate, result);
    TapTic::DoLight();
    isWin = result;
    if (_award.HasReference()) _award.SetValue(0);

    // The pictures and texts follow the place, while isWin, which steers completion and the
    // button, follows the result argument.
    const bool win = rate <= kLastWinningPlace;
    if (engine::Image* m = _medal.get()) SetShown(m->sceneObject(), win);
    SetShown(_winText.get(), win);
    if (engine::Image* p = _podium.get()) SetShown(p->sceneObject(), !win);
    SetShown(_loseText.get(), !win);

    SetText(_rewardText, "0");
    SetText(_rateNumberText, EnglishOrdinal(rate));

    const int32_t bonus = _bonus.Value();
    const int32_t awards = _punchedCount.Value();
    WinReward reward = Reward(rate, bonus, awards);
    reward.total = UpgradedTotal(reward.total, _rewardUpgrade.Value());
    SetText(_rateText, GetShortMoneyType(reward.place));
    SetText(_goldNumberText, "x" + std::to_string(bonus));
    SetText(_goldText, GetShortMoneyType(reward.bonus));
    SetText(_punchNameText, std::to_string(awards));
    SetText(_punchText, GetShortMoneyType(reward.awards));

    // Money is a 32-bit count in the save: it stops at its largest value instead of wrapping.
    const int64_t money = static_cast<int64_t>(_money.Value()) + reward.total;
    // A balance of 2147483000 plus 1295 would pass the 32-bit maximum, so 2147483647 is stored.
    _money.SetValue(static_cast<int32_t>(std::clamp<int64_t>(
        money, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    _lastTotal = reward.total;
    StartCount(reward.total);
    // The result counts from the moment it is shown, like the reward: a passing win completes the
    // level now, which saves it, so a program closed on this panel keeps the win. The button
    // only goes on to the next level.
    if (isWin && brindle::WorldGraphManager::CurrentManager())
        brindle::WorldGraphManager::TryCompleteLevel();
}

void WinPanel::StartCount(int64_t total) {
    // A second showing must not leave the previous count writing to the same label.
    StopCount();
    _countDone = false;
    engine::Ref<WinPanel> self(this);
    const float seconds = _animTime;
    _countTask = engine::Runtime::Get().delayedTasks().Run(
        kCoinCountDelayMilliseconds, [self, total, seconds] {
            WinPanel* panel = self.get();
            if (!panel) return;
            // The task has fired, so its id is cleared before anything else; StopCount then won't
            // cancel a spent id.
            panel->_countTask = 0;
            if (!panel->IsShown()) return;
            // The tween counts in int, so a larger total is capped for display only; the payment
            // isn't affected.
            const int to =
                static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
            panel->_count = engine::packages::Tweens::Value(0, to, seconds,
                                                            [self](int v) {
                                                                if (WinPanel* p = self.get())
                                                                    SetText(p->_rewardText,
                                                                            GetShortMoneyType(v));
                                                            })
                                .SetLink(panel)
                                .OnComplete([self] {
                                    if (WinPanel* p = self.get()) p->_countDone = true;
                                });
        });
}

void WinPanel::StopCount() {
    if (_countTask) {
        // Current can return null, in which case there is no queue to cancel from and only the id
        // is cleared.
        if (engine::Runtime* rt = engine::Runtime::Current()) rt->delayedTasks().Cancel(_countTask);
        _countTask = 0;
    }
    _count.Kill();
}

void WinPanel::HideAnimation() {
    StopCount();
}

void WinPanel::OnDestroy() {
    StopCount();
}

void WinPanel::OnButtonClick() {
    if (!TakePress()) return;
    if (isWin) {
        brindle::WorldGraphManager::TryLoadNextLevel();  // completed when the panel was shown
    } else {
        brindle::WorldGraphManager::TryReloadLevel();
    }
}

}  // namespace gravelrun
