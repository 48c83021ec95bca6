#pragma once
// The one rule for level numbers a person or a report sees: the level flow counts the levels
// completed before the current one (0 on the first level), players count from 1.
#include <cstdint>
#include <limits>

namespace gravelrun {

inline int32_t ShownLevelNumber(int32_t levelFlowNumber) {
    return levelFlowNumber == std::numeric_limits<int32_t>::max() ? levelFlowNumber
                                                                  : levelFlowNumber + 1;
}

}  // namespace gravelrun
