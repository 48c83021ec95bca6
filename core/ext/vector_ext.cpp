/*
 * Formats, clamps and compares vectors, draws random values from a range held in a Vector2 or
 * Vector2Int, and evaluates a curve through nested interpolation. Both GetRandom forms advance the
 * same generator, so the order of calls decides which value each caller gets.
 */
#include "core/ext/vector_ext.h"

#include <cmath>
#include <cstdio>

namespace brindle {

std::string VectorExt::ToString(const Vector3& vector, int digits) {
    if (digits < 0) digits = 0;
    if (digits > 15) digits = 15;
    // Large enough for the widest floats: sign, 39 integer digits, point and 15 decimals make 56
    // characters, so three numbers, two spaces and the terminator need 171 of the 192 bytes.
    char buffer[3 * 64];
    std::snprintf(buffer, sizeof buffer, "%.*f %.*f %.*f", digits, static_cast<double>(vector.x),
                  digits, static_cast<double>(vector.y), digits, static_cast<double>(vector.z));
    return buffer;
}

RandomGenerator& VectorExt::Generator() {
    static RandomGenerator generator = RandomExt::MakeGenerator();
    return generator;
}

float VectorExt::GetRandom(const Vector2& range) {
    return RandomExt::NextFloat(Generator(), range.x, range.y);
}

int VectorExt::GetRandom(const engine::Vector2Int& range) {
    if (range.y < range.x) return range.x;
    // Widened to 64 bits before subtracting, since the full int range spans 2^32 values. The range
    // (-2, 3) gives 6.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(range.y) - range.x) + 1;
    // A multiple of span; draws at or above it are repeated, so every remainder is equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Generator()();
    while (r >= limit);
    return static_cast<int>(range.x + static_cast<int64_t>(r % span));
}

VectorExt::Vector3 VectorExt::Clamp(const Vector3& v, float min, float max) {
    auto c = [&](float x) { return x < min ? min : (x > max ? max : x); };
    return Vector3(c(v.x), c(v.y), c(v.z));
}

VectorExt::Vector2 VectorExt::Clamp(const Vector2& v, float min, float max) {
    auto c = [&](float x) { return x < min ? min : (x > max ? max : x); };
    return Vector2(c(v.x), c(v.y));
}

// The comparison is strict, so a tolerance of 0 fails even for equal vectors, as does a NaN
// component.
bool VectorExt::Approximately(const Vector3& a, const Vector3& b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

bool VectorExt::Approximately(const Vector2& a, const Vector2& b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

VectorExt::Vector3 VectorExt::ParabolaUclamped(const Vector3& start, const Vector3& highest,
                                               const Vector3& end, float t) {
    // Interpolates along both legs, then between the two results. With heights 0, 10, 0 and t =
    // 0.5, both points are at 5, so the curve peaks at half the control height. A t outside 0..1
    // extrapolates.
    const Vector3 p1 = start + (highest - start) * t;
    const Vector3 p2 = highest + (end - highest) * t;
    return p1 + (p2 - p1) * t;
}

VectorExt::Vector3 VectorExt::Parabola(const Vector3& start, const Vector3& highest,
                                       const Vector3& end, float t) {
    return ParabolaUclamped(start, highest, end, engine::Clamp01(t));
}

}  // namespace brindle
