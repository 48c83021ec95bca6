/*
 * Interpolates between two vectors by turning the direction and blending the length separately,
 * with straight-line fallbacks where no turning axis can be found.
 */
#include "tweening/modules/module_util.h"

#include <algorithm>
#include <cmath>

namespace brindle::tweening {

engine::Vector3 SlerpUnclamped(const engine::Vector3& a, const engine::Vector3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of nearly zero length has no direction, and dividing by its length would blow up.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const engine::Vector3 da = a / la, db = b / lb;
    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float d = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(d);
    const float length = la + (lb - la) * t;
    if (angle < 1e-5f) return (da + (db - da) * t) * length;
    engine::Vector3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any axis at right angles to them will do.
        axis = glm::cross(
            da, std::abs(da.x) < 0.9f ? engine::Vector3(1, 0, 0) : engine::Vector3(0, 1, 0));
    }
    axis = glm::normalize(axis);
    const engine::Quaternion r = glm::angleAxis(angle * t, axis);
    // From (2,0,0) to (0,4,0) at t = 0.5, the direction turns 45 degrees and the length is 3,
    // giving about (2.12, 2.12, 0).
    return (r * da) * length;
}

}  // namespace brindle::tweening
