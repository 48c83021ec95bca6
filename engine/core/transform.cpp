/*
 * Keeps a scene object's pose as local position, rotation and scale, and derives the world pose
 * from it on demand. The hierarchy itself belongs to SceneObject, which is asked for parents and
 * children. Setters store local values, converting world input against the parent first, then mark
 * the subtree dirty; the next read of the world matrix or rotation rebuilds the cache, parents
 * before children.
 */
#include "engine/core/transform.h"

#include <sstream>

#include "engine/core/scene_object.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = sceneObject()->parent();
    return p ? p->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(sceneObject()->children().size());
}

Transform* Transform::GetChild(int index) const {
    const auto& ch = sceneObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[index]->transform();
}

// Goes down one level per '/' part, looking at direct children only; the first of several with the
// same name wins. An empty path returns this transform.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        const Transform* next = nullptr;
        for (const auto& c : cur->sceneObject()->children())
            if (c->name() == part) {
                next = c->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // The world pose has to be read before the move: afterwards it would be worked out against the
    // new parent.
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    sceneObject()->SetParent(newParent ? newParent->sceneObject() : nullptr);
    if (worldPositionStays) {
        Transform* par = parent();
        if (par) {
            localPosition_ = par->InverseTransformPoint(p);
            localRotation_ = glm::normalize(glm::inverse(par->rotation()) * r);
            // World scale 6 under a parent of scale 2 becomes local 3. A parent axis of zero gives
            // 0 in place of a division by zero.
            const Vector3 ps = par->lossyScale();
            localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0,
                                  ps.z != 0 ? s.z / ps.z : 0);
        } else {
            localPosition_ = p;
            localRotation_ = r;
            localScale_ = s;
        }
    }
    // Needed even when the local values were kept, because the cached world pose of the whole
    // subtree hangs on the new parent.
    MarkDirty();
}

// Does not stop at a node that is already dirty, so hasChanged is raised again on every descendant
// with each change.
void Transform::MarkDirty() {
    hasChanged = true;
    dirty_ = true;
    for (const auto& c : sceneObject()->children()) c->transform()->MarkDirty();
}

void Transform::set_localPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::set_localRotation(const Quaternion& r) {
    // Kept at unit length, so that rounding does not build up over repeated rotations.
    localRotation_ = glm::normalize(r);
    MarkDirty();
}
void Transform::set_localScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

// Const, yet the first read after a change writes the cache, here and in dirty ancestors. The
// reference is to that cache, so copy the matrix to keep an old pose.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        const Transform* par = parent();
        const Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
        if (par) {
            world_ = par->localToWorldMatrix() * local;
            // Rotation is composed apart from the matrix, whose axes also carry scale and, under
            // unevenly scaled parents, skew.
            worldRotation_ = glm::normalize(par->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

// Inverted afresh on each call; only the forward matrix is cached.
Matrix4x4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

Quaternion Transform::rotation() const {
    // Called for its side effect: it brings worldRotation_ up to date.
    localToWorldMatrix();
    return worldRotation_;
}

// Multiplies scales axis by axis up the chain and ignores rotation, so it is only approximate
// where a rotated child sits under uneven scale.
Vector3 Transform::lossyScale() const {
    const Transform* par = parent();
    return par ? par->lossyScale() * localScale_ : localScale_;
}

void Transform::set_position(const Vector3& p) {
    const Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::set_rotation(const Quaternion& r) {
    const Transform* par = parent();
    // World rotation is parent * local, so local is inverse(parent) * world, in that order.
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * r : r);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    // Both are placed against the parent alone, so the subtree is marked once, not twice.
    const Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * r : r);
    MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

// Undoes rotation only, so the length of `d` is kept whatever the scale.
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

// w = 0 leaves out the translation but keeps scale; the points above use w = 1 to include it.
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    set_position(position() + (worldSpace ? delta : TransformDirection(delta)));
}

// Multiplying on the left turns about the world axes, on the right about the object's own.
void Transform::Rotate(const Vector3& e, bool worldSpace) {
    const Quaternion q = Euler(e);
    if (worldSpace)
        set_rotation(q * rotation());
    else
        set_localRotation(localRotation_ * q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 d = worldPoint - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it was.
    if (SqrMagnitude(d) < 1e-12f) return;
    set_rotation(LookRotation(d, worldUp));
}

}  // namespace engine
