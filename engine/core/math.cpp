/*
 * Implements the rotation, stepping and bounds helpers on top of glm. Angles come in and go out in
 * degrees and are converted around the glm and trigonometric calls. Euler and EulerAngles share
 * one rotation order and must change together. Several helpers test for zero-length or parallel
 * vectors first, because normalising those would give NaN.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace engine {

Quaternion Euler(const Vector3& d) {
    const Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3(0, 0, 1));
    // A quaternion product applies its right factor first, so roll stands last.
    return qy * qx * qz;
}

// fmod keeps the sign, so -90 becomes 270 after the addition. Values within 0.0001 of 360 become
// 0, which keeps a tiny negative rounding error from reading as a full turn.
static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0;
    return a;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    // Below about 89.74 degrees of pitch, cos(x) is large enough to cancel out inside each atan2.
    if (std::abs(sinX) < 0.99999f) {
        x = std::asin(std::clamp(sinX, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // With roll taken as 0, the first column is (cos y, 0, -sin y).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis));
}

Quaternion LookRotation(const Vector3& fwdIn, const Vector3& upIn) {
    Vector3 f = Normalized(fwdIn);
    if (SqrMagnitude(f) < 1e-12f) return IdentityRotation();
    Vector3 r = glm::cross(upIn, f);
    // When up is parallel to f the cross product vanishes, so another axis stands in: world up, or
    // right if f itself is nearly vertical.
    if (SqrMagnitude(r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? vec::up : vec::right, f);
    r = glm::normalize(r);
    // This order makes r, u, f a right-handed basis, which quat_cast needs.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The dot product is the cosine of half the angle. Its absolute value is used because q and -q
    // are the same rotation.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    // Negating b keeps the rotation but takes the shorter arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 3 to 10 by 4 gives 7, then 10.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters for a negative maxDelta, where the division would otherwise be by
    // zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    const float sq = glm::dot(n, n);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets n have any non-zero length.
    return v - n * (glm::dot(v, n) / sq);
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const Vector3 a = Normalized(from), b = Normalized(to);
    const float unsignedAngle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * kRad2Deg;
    const float s = glm::dot(axis, glm::cross(a, b));
    return s < 0 ? -unsignedAngle : unsignedAngle;
}

float DeltaAngle(float current, float target) {
    // The result lies in (-180, 180]: from 350 to 10, -340 becomes 20.
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = glm::mat4_cast(r);
    // Scaling the rotation's columns applies scale before rotation, as T * R * S does.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// A default Bounds is the point at the origin, so growing one keeps the origin inside.
void Bounds::Encapsulate(const Vector3& p) {
    const Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

}  // namespace engine
