#pragma once
// Value types of the game's space: y up, z forward (the race runs toward +z), x right. Angles in
// degrees where a person sets them; rotations are quaternions.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

namespace vec {
inline const Vector3 zero{0, 0, 0};
inline const Vector3 one{1, 1, 1};
inline const Vector3 up{0, 1, 0};
inline const Vector3 forward{0, 0, 1};
inline const Vector3 right{1, 0, 0};
}  // namespace vec

inline Quaternion IdentityRotation() {
    return Quaternion(1, 0, 0, 0);
}

// Euler angles in degrees, applied roll (z) first, then pitch (x), then yaw (y): the convention of
// editor-set rotations in scenes.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// Inverse of Euler(); each angle in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+z) looks along `forward` with `up` as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec::up);
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
Vector3 Normalized(const Vector3& v);  // zero for a (near) zero vector
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
float DeltaAngle(float current, float target);
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& p);
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// 32 bits, one per layer.
struct LayerMask {
    uint32_t value = 0;
    bool operator==(const LayerMask&) const = default;
    static LayerMask All() { return {0xffffffffu}; }
    bool Has(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
};

}  // namespace engine
