/*
 * Puts colliders into the physics world, takes them out again, and turns their stored sizes into
 * Bullet shapes. The setters reach the world through Refresh, which does nothing while world_ is
 * null. BuildShape makes a new shape for a scale, while ResizeShape overwrites the one in use;
 * boxes, spheres and capsules size both through the same helpers, so the two ways agree. Mesh
 * colliders have no resize and are built again from their arrays.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

Collider::Collider() = default;
// The derived part is already gone here, so virtual calls reach Collider's own versions, and
// BuildShape has none.
Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::set_isTrigger(bool on) {
    isTrigger_ = on;
    Refresh();
}

void Collider::set_center(const Vector3& c) {
    center_ = c;
    Refresh();
}

void Collider::Refresh() {
    if (world_) world_->RefreshCollider(this);
}

RigidBody* Collider::attachedRigidbody() const {
    if (body_) return body_;
    // A link that is not inWorld gives null even if it still names a body.
    if (link_ && link_->inWorld && link_->body) return link_->body;
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds b;
    const btCollisionObject* obj = object_.get();
    if (!obj && body_ && body_->isActiveAndEnabled()) {
        // Part of a body: this collider's child shape only.
        if (!shape_) return b;
        // The child's offset is scaled but not rotated by itself: center (0,1,0) at scale 2 sits
        // at (0,2,0) in body space. shapeScale_ is used so that the offset matches the scale the
        // shape was built for.
        btTransform t(ToBt(body_->rotation()), ToBt(body_->position()));
        const Vector3 scale = shapeScale_;
        btTransform local(btQuaternion::getIdentity(), ToBt(center_ * scale));
        btVector3 lo, hi;
        shape_->getAabb(t * local, lo, hi);
        b.center = FromBt((lo + hi) * 0.5f);
        b.extents = FromBt((hi - lo) * 0.5f);
        return b;
    }
    if (!obj || !shape_) return b;
    btVector3 lo, hi;
    shape_->getAabb(obj->getWorldTransform(), lo, hi);
    b.center = FromBt((lo + hi) * 0.5f);
    b.extents = FromBt((hi - lo) * 0.5f);
    return b;
}

namespace {
Vector3 AbsScale(const Vector3& s) {
    return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}
}  // namespace

namespace {
btBoxShape BoxFor(const Vector3& size, const Vector3& scale) {
    const Vector3 half = AbsScale(size * scale) * 0.5f;
    btBoxShape shape(ToBt(half));
    // The default margin would round off small boxes; keep it within the box.
    const float m = std::min({half.x, half.y, half.z, 0.04f});
    // Half extents 1, 1 and 0.025 give a margin of 0.025; a box with a zero side still gets 0.001.
    shape.setMargin(std::max(m, 0.001f));
    return shape;
}

// A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1,-3,2) gives 1.5.
float SphereRadius(float radius, const Vector3& scale) {
    const Vector3 s = AbsScale(scale);
    return std::fabs(radius) * std::max({s.x, s.y, s.z});
}

// The capsule's radius and the length of its straight part.
std::pair<float, float> CapsuleSize(float radius, float height, int d, const Vector3& scale) {
    const Vector3 s = AbsScale(scale);
    const float along = s[d];
    const float across =
        d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    const float r = std::fabs(radius) * across;
    // Both caps come off the height: radius 0.5 and height 2 at scale 1 leave 1. With the across
    // scale at 3 the radius is 1.5, 2 - 3 is negative, and the capsule becomes a sphere.
    return {r, std::max(0.0f, std::fabs(height) * along - 2.0f * r)};
}
}  // namespace

btCollisionShape* BoxCollider::BuildShape(const Vector3& scale) {
    return new btBoxShape(BoxFor(size, scale));
}

// Assigning in place keeps the shape's address valid for whatever holds it; shape_ must already be
// a box.
bool BoxCollider::ResizeShape(const Vector3& scale) {
    *static_cast<btBoxShape*>(shape_.get()) = BoxFor(size, scale);
    return true;
}

btCollisionShape* SphereCollider::BuildShape(const Vector3& scale) {
    return new btSphereShape(SphereRadius(radius, scale));
}

bool SphereCollider::ResizeShape(const Vector3& scale) {
    static_cast<btSphereShape*>(shape_.get())->setUnscaledRadius(SphereRadius(radius, scale));
    return true;
}

btCollisionShape* CapsuleCollider::BuildShape(const Vector3& scale) {
    const int d = std::clamp(direction, 0, 2);
    const auto [r, cylinder] = CapsuleSize(radius, height, d, scale);
    if (d == 0) return new btCapsuleShapeX(r, cylinder);
    if (d == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

bool CapsuleCollider::ResizeShape(const Vector3& scale) {
    // The axis is the shape's kind: a changed direction makes a new shape.
    const int d = std::clamp(direction, 0, 2);
    auto* capsule = static_cast<btCapsuleShape*>(shape_.get());
    if (capsule->getUpAxis() != d) return false;
    const auto [r, cylinder] = CapsuleSize(radius, height, d, scale);
    // The X and Z classes add no data to btCapsuleShape, so assigning them through the base loses
    // nothing.
    if (d == 0)
        *capsule = btCapsuleShapeX(r, cylinder);
    else if (d == 2)
        *capsule = btCapsuleShapeZ(r, cylinder);
    else
        *capsule = btCapsuleShape(r, cylinder);
    return true;
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() {
    // The shape refers to the mesh arrays: it must go first.
    if (world_) world_->RemoveCollider(this);
    // Derived members are destroyed before the base's, so shape_ would otherwise outlive the
    // arrays it reads.
    shape_.reset();
}

void MeshCollider::SetMesh(std::vector<Vector3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    Refresh();
}

btCollisionShape* MeshCollider::BuildShape(const Vector3& scale) {
    // An earlier shape points into these arrays, so it must not be used once they are cleared.
    scaled_.clear();
    indices_.clear();
    mesh_.reset();
    const int n = static_cast<int>(vertices.size());
    int dropped = 0;
    // One or two leftover indices at the end are ignored and not counted as dropped.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        indices_.insert(indices_.end(), {a, b, c});
    }
    if (dropped > 0)
        Log::Error("mesh collider: " + std::to_string(dropped) +
                       " triangles refer to missing vertices and were dropped",
                   this);
    if (indices_.empty()) return nullptr;
    scaled_.reserve(vertices.size() * 3);
    for (const Vector3& p : vertices) {
        // Signs are kept, unlike in the other shapes, so a negative scale mirrors the mesh.
        const Vector3 q = p * scale;
        scaled_.insert(scaled_.end(), {q.x, q.y, q.z});
    }
    // Bullet keeps these pointers without copying, so both vectors must stay unchanged while the
    // shape lives.
    mesh_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), 3 * static_cast<int>(sizeof(int)),
        n, scaled_.data(), 3 * static_cast<int>(sizeof(float)));
    return new btBvhTriangleMeshShape(mesh_.get(), true, true);
}

// Plain accessors of the hit and contact values.
RigidBody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}
SceneObject* Collision::sceneObject() const {
    return collider ? collider->sceneObject() : nullptr;
}
Transform* Collision::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
