#pragma once
// The panel after a finish: medal (top ten) or podium, the place as an ordinal, the place reward,
// the bonus multiplier and its money, the awards and theirs, and the total, which is paid into the
// money at once and counted up on screen after a short pause. Its button moves on to the next
// level after a top-ten place and plays the level again otherwise.
#include <cstdint>

#include "engine/core/delayed_tasks.h"
#include "game/ui/panel.h"
#include "mvvm/value_provider.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace gravelrun {

struct WinReward {
    int64_t place = 0;   // P
    int64_t bonus = 0;   // P * B
    int64_t awards = 0;  // 50 * K
    int64_t total = 0;
};

class WinPanel : public Panel {
  public:
    static constexpr int kCoinCountDelayMilliseconds = 1500;

    engine::Ref<engine::SceneObject> _loseText;
    engine::Ref<engine::SceneObject> _winText;
    engine::Ref<engine::Image> _medal;
    engine::Ref<engine::Image> _podium;
    engine::Ref<engine::Text> _punchNameText;
    engine::Ref<engine::Text> _punchText;
    brindle::mvvm::Property<int32_t> _punchedCount;
    engine::Ref<engine::Text> _goldNumberText;
    engine::Ref<engine::Text> _goldText;
    engine::Ref<engine::Text> _rateNumberText;
    engine::Ref<engine::Text> _rateText;
    engine::Ref<engine::Text> _rewardText;
    float _animTime = 3;
    // The share the money upgrade adds to the total: bound to the upgrade's bonus in content, 0
    // when nothing is bought.
    brindle::mvvm::ValueProvider<double> _rewardUpgrade{0.0};
    bool isWin = false;

    // Place reward 500 - 45 per place (455 for 1st) down to 50 from place 10 on; the bonus pays
    // the place reward again B times; each award pays 50.
    static int64_t PlaceReward(int32_t rate);
    static WinReward Reward(int32_t rate, int32_t bonus, int32_t awards);
    // The total with the upgrade's share added, in whole money (truncated; never below 0 extra).
    static int64_t UpgradedTotal(int64_t total, double upgrade);

    void ShowPanel(int32_t rate, bool result) override;
    void OnButtonClick() override;
    void HideAnimation() override;
    void OnDestroy() override;

    // What the last showing paid.
    int64_t lastTotal() const { return _lastTotal; }
    // The count-up has reached the total.
    bool countDone() const { return _countDone; }

  private:
    void StartCount(int64_t total);
    void StopCount();
    engine::DelayedTasks::Id _countTask = 0;
    engine::packages::TweenRef _count;
    int64_t _lastTotal = 0;
    bool _countDone = false;
};

}  // namespace gravelrun
