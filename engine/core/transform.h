/*
 * Keeps an object's local position, rotation and scale as the stored state, and declares the
 * world-space readers and writers over it. The mutable members world_, worldRotation_ and dirty_
 * can be changed from const readers. Euler angles have no storage of their own: their getters
 * convert from a quaternion and their setters convert to one.
 */
#pragma once
// Position, rotation and scale of a scene object relative to its parent, with the world-space
// forms computed on demand (cached until something above changes).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform final : public Component {
  public:
    Transform* parent() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Find(const std::string& childName) const;  // direct children only, or "a/b" paths

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void set_localPosition(const Vector3& p);
    void set_localRotation(const Quaternion& r);
    void set_localScale(const Vector3& s);
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    // Goes through set_localRotation, so both ways of setting the rotation share one path. Reading
    // the angles back may give a different triple for the same orientation.
    void set_localEulerAngles(const Vector3& e) { set_localRotation(Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void set_position(const Vector3& p);
    void set_rotation(const Quaternion& r);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void set_eulerAngles(const Vector3& e) { set_rotation(Euler(e)); }

    // The three axes come from rotation() alone, so scale has no part in them.
    Vector3 forward() const { return rotation() * vec::forward; }
    Vector3 right() const { return rotation() * vec::right; }
    Vector3 up() const { return rotation() * vec::up; }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Applies rotation only: position and scale leave a direction unchanged.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = vec::up);

    // Set whenever the pose changes; physics and renderers clear it once they have read it.
    bool hasChanged = true;

  private:
    void MarkDirty();

    // With these defaults a new transform coincides with its parent: no offset, no turn, scale 1
    // on each axis.
    Vector3 localPosition_{0};
    Quaternion localRotation_ = IdentityRotation();
    Vector3 localScale_{1};
    mutable Matrix4x4 world_{1};
    mutable Quaternion worldRotation_ = IdentityRotation();
    // Starts true because the identity values above are only initial values, not a computed pose.
    mutable bool dirty_ = true;
};

}  // namespace engine
