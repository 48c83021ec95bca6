#pragma once
// The award pop-up of the race: on every award it shows the count and plays its scale curve from
// the size it has now; when the curve is done the pop-up is gone (scale 0) until the next award.
#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "mvvm/member_references.h"
#include "packages/tweens.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace gravelrun {

class RewardUI : public engine::Component {
  public:
    brindle::mvvm::Event<> _onReward;
    brindle::mvvm::Property<int32_t> _punchedCount;
    engine::Ref<engine::Text> _punchedCountText;
    engine::Ref<engine::Transform> _reward;
    float _scaleTime = 1;
    engine::AnimationCurve _scaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnReward();

    engine::packages::TweenRef _scaleTween;
};

}  // namespace gravelrun
