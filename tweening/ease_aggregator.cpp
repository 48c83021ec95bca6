/*
 * Turns an authored easing choice into a callable Ease: presets are looked up in the shared table
 * by index, curves are wrapped in a lambda.
 */
#include "tweening/ease_aggregator.h"

#include "tweening/easing.h"

namespace brindle::tweening {

EaseAggregator::EaseAggregator(engine::AnimationCurve curve)
    : _funcPresetIndex(0), _curve(std::move(curve)), _easeType(EaseType::Curve) {}

EaseAggregator::EaseAggregator(int easePresetIndex)
    : _funcPresetIndex(easePresetIndex), _easeType(EaseType::Presets) {}

EaseAggregator::EaseAggregator(const Ease& easePreset) : _easeType(EaseType::Presets) {
    const auto& table = Easing::easingFuncs();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == easePreset) {
            _funcPresetIndex = static_cast<int>(i);
            return;
        }
    _funcPresetIndex = 0;
}

Ease EaseAggregator::func() const {
    // A negative index becomes a huge size_t in the cast, so at() rejects it too.
    if (_easeType == EaseType::Presets)
        return Easing::easingFuncs().at(static_cast<size_t>(_funcPresetIndex));
    // Captured by value, so the returned Ease does not depend on this object's lifetime.
    engine::AnimationCurve curve = _curve;
    return Ease([curve](float k) { return curve.Evaluate(k); });
}

}  // namespace brindle::tweening
