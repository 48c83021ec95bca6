#pragma once
// The authored description of one tween's timing.
#include <climits>

#include "tweening/ease_aggregator.h"
#include "tweening/loop_type.h"

namespace brindle::tweening {

struct BaseTweenData {
    static constexpr int MAX_LOOP_COUNT = INT_MAX;
    static constexpr LoopType LOOP_TYPE = LoopType::None;

    float delay = 0;        // Delay before tween starts updating
    float duration = 3.0f;  // Duration in seconds
    EaseAggregator ease = EaseAggregator::Linear();
    int maxLoopsCount = -1;  // -1 will make tween loop infinitely [DEFAULT]; the first pass counts
    LoopType loopType = LOOP_TYPE;
    bool ignoreTimescale = false;  // runs even while the game is paused

    static BaseTweenData Default() { return BaseTweenData{}; }
};

}  // namespace brindle::tweening
