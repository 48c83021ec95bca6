#pragma once
// Helpers shared by the modules.
#include <stdexcept>
#include <string>

#include "engine/core/math.h"

namespace brindle::tweening {

// A module whose target was never set, or whose target is gone, fails loudly instead of writing
// through a null reference.
template <class T>
T* RequireTarget(T* target, const char* module, const char* field) {
    if (!target)
        throw std::runtime_error(std::string(module) + ": the target " + field +
                                 " is missing or destroyed");
    return target;
}

// Directions rotated, magnitudes interpolated; t is not clamped.
engine::Vector3 SlerpUnclamped(const engine::Vector3& a, const engine::Vector3& b, float t);

inline engine::Vector3 KeepAxes(const engine::Vector3& current, const engine::Vector3& next,
                                uint8_t constraints) {
    return {(constraints & 1) ? current.x : next.x, (constraints & 2) ? current.y : next.y,
            (constraints & 4) ? current.z : next.z};
}

}  // namespace brindle::tweening
