/*
 * Keeps a body's settings in plain fields and passes them, along with forces, velocities and
 * moves, to a Bullet body while one exists. The component joins the world in OnEnable and leaves
 * it through world_ in OnDisable, OnDestroy or the destructor. Without a Bullet body the setters
 * still store their values, reads fall back to the pending velocities or the transform, and forces
 * are dropped. ApplyProperties turns stored fields into Bullet state, so a setter changes its
 * field first and calls it after.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Defined here because the header only forward-declares the Bullet types, and unique_ptr needs the
// complete types to delete them.
RigidBody::RigidBody() = default;
RigidBody::~RigidBody() {
    if (world_) world_->RemoveBody(this);
}

void RigidBody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddBody(this);
}
void RigidBody::OnDisable() {
    // Goes through world_ rather than Get(), which would create a world just to leave it.
    if (world_) world_->RemoveBody(this);
}
void RigidBody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}

void RigidBody::Refresh() {
    if (world_) world_->RefreshBody(this);
}

void RigidBody::set_mass(float m) {
    // Bullet treats a mass of zero as a static body, so zero, negative and NaN values become a
    // tiny positive mass.
    mass_ = m > 0 ? m : 1e-7f;
    if (body_ && !isKinematic_) {
        // Inertia depends on shape and mass, so it is recomputed with the mass;
        // updateInertiaTensor then refreshes the world-space inverse that AddTorque reads.
        const btVector3 inertia = PhysicsWorldImpl::BodyInertia(*body_->getCollisionShape(), mass_);
        body_->setMassProps(mass_, inertia);
        body_->updateInertiaTensor();
    }
}

void RigidBody::set_isKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    Refresh();  // a body changes kind by joining the world again
}

void RigidBody::set_useGravity(bool on) {
    useGravity_ = on;
    ApplyProperties();
}
void RigidBody::set_drag(float d) {
    drag_ = d;
    ApplyProperties();
}
void RigidBody::set_angularDrag(float d) {
    angularDrag_ = d;
    ApplyProperties();
}
void RigidBody::set_constraints(uint8_t c) {
    constraints_ = c;
    ApplyProperties();
}

// Bullet multiplies velocity by (1 - damping)^dt, so a damping of 1 - e^-d leaves e^(-d·dt) per
// step: drag 2 over 0.02 s keeps e^-0.04, about 96%. Negative drag counts as zero here, though the
// field keeps it.
void RigidBody::ApplyProperties() {
    btRigidBody* rb = body_.get();
    if (!rb) return;
    // Drag d removes about d·dt of the velocity per step; Bullet's damping is a fraction per
    // second.
    rb->setDamping(1.0f - std::exp(-std::max(0.0f, drag_)),
                   1.0f - std::exp(-std::max(0.0f, angularDrag_)));
    if (useGravity_) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (world_) rb->setGravity(ToBt(world_->gravity()));
    } else {
        // The flag stops the Bullet world from assigning its own gravity, but a vector already on
        // the body stays until it is zeroed.
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    const uint8_t c = constraints_;
    // A factor of 0 cancels forces and impulses on a frozen axis. Constraints 10, X (2) plus Z
    // (8), give the linear factor (0, 1, 0).
    rb->setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1,
                                  (c & kFreezePositionZ) ? 0 : 1));
    rb->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1,
                                   (c & kFreezeRotationZ) ? 0 : 1));
}

Vector3 RigidBody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_;
}
void RigidBody::set_velocity(const Vector3& v) {
    pendingVelocity_ = v;
    if (body_ && !isKinematic_) {
        body_->setLinearVelocity(ToBt(v));
        // A sleeping body is not integrated, so without waking it the new velocity would have no
        // effect.
        body_->activate(true);
    }
}
Vector3 RigidBody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : pendingAngularVelocity_;
}
void RigidBody::set_angularVelocity(const Vector3& w) {
    pendingAngularVelocity_ = w;
    if (body_ && !isKinematic_) {
        body_->setAngularVelocity(ToBt(w));
        body_->activate(true);
    }
}

Vector3 RigidBody::position() const {
    if (body_) return FromBt(body_->getWorldTransform().getOrigin());
    return transform()->position();
}
Quaternion RigidBody::rotation() const {
    if (body_) return FromBt(body_->getWorldTransform().getRotation());
    return transform()->rotation();
}

void RigidBody::AddForce(const Vector3& f, ForceMode mode) {
    btRigidBody* rb = body_.get();
    if (!rb || isKinematic_) return;
    rb->activate(true);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass again, so an acceleration of 10 on mass 2 is sent as force
            // 20.
            rb->applyCentralForce(ToBt(f * mass_));
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity bypasses the linear factor that Bullet applies to forces and
            // impulses, so frozen axes are masked by hand.
            rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(f) * rb->getLinearFactor());
            break;
    }
}

void RigidBody::AddTorque(const Vector3& t, ForceMode mode) {
    btRigidBody* rb = body_.get();
    if (!rb || isKinematic_) return;
    rb->activate(true);
    const btVector3 bt = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(bt);
            break;
        case ForceMode::Acceleration:
            // Mass-independent: the torque that gives this angular acceleration.
            rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * bt);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(bt);
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + bt * rb->getAngularFactor());
            break;
    }
}

// A kinematic body only records the target for the step. With no Bullet body the transform also
// moves at once, while a dynamic body teleports with its rotation and velocity kept.
void RigidBody::MovePosition(const Vector3& p) {
    if (isKinematic_ || !body_) {
        movePosition_ = p;
        hasMovePosition_ = true;
        if (!body_) transform()->set_position(p);
        return;
    }
    btTransform tr = body_->getWorldTransform();
    tr.setOrigin(ToBt(p));
    body_->setWorldTransform(tr);
    body_->activate(true);
    transform()->set_position(p);
    if (link_) link_->lastPosition = transform()->position();
}

void RigidBody::MoveRotation(const Quaternion& r) {
    if (isKinematic_ || !body_) {
        moveRotation_ = r;
        hasMoveRotation_ = true;
        if (!body_) transform()->set_rotation(r);
        return;
    }
    btTransform tr = body_->getWorldTransform();
    tr.setRotation(ToBt(r));
    body_->setWorldTransform(tr);
    body_->activate(true);
    transform()->set_rotation(r);
    if (link_) link_->lastRotation = transform()->rotation();
}

// Without a Bullet body the answer is false, not asleep.
bool RigidBody::IsSleeping() const {
    return body_ && !body_->isActive();
}
void RigidBody::WakeUp() {
    if (body_) body_->activate(true);
}

}  // namespace engine
