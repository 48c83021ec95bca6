/*
 * Each reward event copies the current count into the text and restarts one scale tween, whose
 * completion puts the pop-up back to scale 0.
 */
#include "game/ui/reward_ui.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace gravelrun {

using engine::packages::Tweens;

void RewardUI::OnEnable() {
    _onReward.Invoked().Add(this, &RewardUI::OnReward);
    _reward->set_localScale(engine::Vector3(0));
}

void RewardUI::OnDisable() {
    _scaleTween.Kill();
    if (_onReward.HasReference()) _onReward.Invoked().Remove(this, &RewardUI::OnReward);
}

void RewardUI::OnReward() {
    _punchedCountText->set_text(std::to_string(_punchedCount.Value()));
    // Two awards in quick succession would otherwise leave two tweens writing the same scale.
    _scaleTween.Kill();
    engine::Transform* reward = _reward.get();
    // The callback keeps this reference and checks it when the tween ends.
    engine::Ref<engine::Transform> target = _reward;
    _scaleTween = Tweens::Scale(reward, 1.0f, _scaleTime).SetEase(_scaleCurve).OnComplete([target] {
        if (engine::Transform* t = target.get()) t->set_localScale(engine::Vector3(0));
    });
}

}  // namespace gravelrun
