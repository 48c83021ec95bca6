#pragma once
// Normalised linear interpolation of rotations along the shorter way, as the vehicles' visuals
// and the bots' steering ease toward a target rotation.
#include "engine/core/math.h"

namespace gravelrun {

inline engine::Quaternion Nlerp(const engine::Quaternion& a, engine::Quaternion b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}

}  // namespace gravelrun
