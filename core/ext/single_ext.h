#pragma once
// Float helpers. The forms taking their first argument by reference store the result back.
#include <cmath>

namespace brindle {

struct SingleExt {
    static float ClampNoRef(float x, float min, float max) {
        return x < min ? min : (x > max ? max : x);
    }
    static float Clamp(float& x, float min, float max) { return x = ClampNoRef(x, min, max); }
    static float Clamp01(float x) { return ClampNoRef(x, 0.0f, 1.0f); }
    // x to the power 1/n; n below 2 leaves x as it is.
    static float Root(float x, int n) {
        if (n < 2) return x;
        return std::pow(x, 1.0f / static_cast<float>(n));
    }
};

}  // namespace brindle
