#pragma once
// The authored choice of an easing: a preset of the easing table (by index) or a curve.
#include <cstdint>

#include "engine/core/curve.h"
#include "tweening/tween_delegates.h"

namespace brindle::tweening {

struct EaseAggregator {
    enum class EaseType : int32_t { Curve = 0, Presets = 1 };

    int _funcPresetIndex = 0;
    engine::AnimationCurve _curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    EaseType _easeType = EaseType::Presets;

    EaseAggregator() = default;
    explicit EaseAggregator(engine::AnimationCurve curve);
    explicit EaseAggregator(int easePresetIndex);
    // The preset equal to `easePreset`, or the linear preset when it is not in the table.
    explicit EaseAggregator(const Ease& easePreset);

    static EaseAggregator Linear() { return EaseAggregator(0); }

    // The easing function. An index outside the table throws std::out_of_range.
    Ease func() const;
    operator Ease() const { return func(); }
    static EaseAggregator FromCurve(engine::AnimationCurve curve) {
        return EaseAggregator(std::move(curve));
    }
};

}  // namespace brindle::tweening
