#pragma once
// Vector helpers. The forms taking their first argument by reference store the result back.
// GetRandom draws from the helper's own generator, made on first use from the program seed.
#include <string>

#include "core/ext/random_ext.h"
#include "engine/core/math.h"

namespace brindle {

struct VectorExt {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    // "x y z", each with `digits` fixed decimals.
    static std::string ToString(const Vector3& vector, int digits);

    static engine::Vector3Int ToInt(const Vector3& v) { return engine::Vector3Int(v); }
    static engine::Vector2Int ToInt(const Vector2& v) { return engine::Vector2Int(v); }

    // A float in [x, y).
    static float GetRandom(const Vector2& range);
    // An integer in [x, y], both ends included.
    static int GetRandom(const engine::Vector2Int& range);

    static Vector3 ToVector3(const Vector2& v, float z = 0) { return Vector3(v.x, v.y, z); }
    static Vector3 Clamp(const Vector3& v, float min, float max);
    static Vector2 Clamp(const Vector2& v, float min, float max);
    static Vector3 Clamp1(const Vector3& v) { return Clamp(v, -1.0f, 1.0f); }
    static Vector2 Clamp1(const Vector2& v) { return Clamp(v, -1.0f, 1.0f); }
    static Vector3 AbsNoRef(const Vector3& v) { return glm::abs(v); }
    static Vector2 AbsNoRef(const Vector2& v) { return glm::abs(v); }
    static Vector3 Abs(Vector3& v) { return v = AbsNoRef(v); }
    static Vector2 Abs(Vector2& v) { return v = AbsNoRef(v); }

    // Every component differs by strictly less than `tolerance`.
    static bool Approximately(const Vector3& a, const Vector3& b, float tolerance);
    static bool Approximately(const Vector2& a, const Vector2& b, float tolerance);

    // A quadratic Bezier curve with `highest` as its control point: through `start` at t = 0 and
    // `end` at t = 1, but in general not through `highest`.
    static Vector3 Parabola(const Vector3& start, const Vector3& highest, const Vector3& end,
                            float t);
    static Vector3 ParabolaUclamped(const Vector3& start, const Vector3& highest,
                                    const Vector3& end, float t);

    // The helper's own generator, made on first use from the program seed.
    static RandomGenerator& Generator();
};

}  // namespace brindle
