/*
 * Turns joint settings into Bullet six-axis spring constraints and manages their life in the
 * world. AddJoint() lists a joint and BuildJoint() tries to make its constraint; if a body is not
 * ready, the joint stays listed and RebuildJointsOf() tries again later. The joint frames are
 * captured on the first successful build and reused until one of their inputs changes.
 * ApplyJointSettings() writes limits and drives, LimitJointDrives() then adjusts the drives to the
 * current motion, and CheckJointBreaks() reads the solver's feedback to remove overloaded joints.
 */
#include "engine/physics/configurable_joint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

ConfigurableJoint::ConfigurableJoint() = default;
ConfigurableJoint::~ConfigurableJoint() {
    if (world_) world_->RemoveJoint(this);
}

void ConfigurableJoint::OnEnable() {
    // `broken_` is not reset here, so enabling the component again does not revive a broken joint.
    if (broken_) return;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddJoint(this);
}
void ConfigurableJoint::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}
void ConfigurableJoint::OnDestroy() {
    if (world_) world_->RemoveJoint(this);
}
void ConfigurableJoint::Refresh() {
    if (world_) world_->RefreshJoint(this);
}

// DropJoint() leaves `feedback_` in place, so the constraint is tested as well; otherwise a
// dropped joint would report its last force.
Vector3 ConfigurableJoint::currentForce() const {
    return constraint_ && feedback_ ? FromBt(feedback_->m_appliedForceBodyA) : Vector3(0);
}
Vector3 ConfigurableJoint::currentTorque() const {
    return constraint_ && feedback_ ? FromBt(feedback_->m_appliedTorqueBodyA) : Vector3(0);
}

void PhysicsWorld::AddJoint(ConfigurableJoint* j) {
    if (j->world_) return;
    j->world_ = this;
    impl_->joints.push_back(j);
    // This may build nothing yet; the joint is already listed, so a later rebuild can find it.
    impl_->BuildJoint(j);
}

// The captured frames survive removal, so a joint that is disabled and enabled again keeps its
// original rest pose.
void PhysicsWorld::RemoveJoint(ConfigurableJoint* j) {
    if (j->world_ != this) return;
    impl_->DropJoint(j);
    auto it = std::find(impl_->joints.begin(), impl_->joints.end(), j);
    if (it != impl_->joints.end()) impl_->joints.erase(it);
    j->world_ = nullptr;
}

// Changed frame inputs need a new capture and constraint, changed limits or drives are written to
// the existing constraint, and a joint without one gets another attempt at building.
void PhysicsWorld::RefreshJoint(ConfigurableJoint* j) {
    if (j->world_ != this) return;
    if (j->framesCaptured_ && !(j->captured_ == j->CurrentInputs())) {
        // A new frame, anchor or partner: the joint starts again from the current poses.
        j->framesCaptured_ = false;
        impl_->BuildJoint(j);
    } else if (j->constraint_) {
        impl_->ApplyJointSettings(j);
    } else {
        impl_->BuildJoint(j);
    }
}

namespace {

// The joint's axis frame: x along `axis`, y along the part of `secondaryAxis` across it.
Quaternion JointBasis(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = Normalized(axis);
    if (SqrMagnitude(x) == 0) x = vec::right;
    // Removing the part along x makes y perpendicular: x (1, 0, 0) with secondary (1, 1, 0) gives
    // (0, 1, 0).
    Vector3 y = secondary - x * glm::dot(secondary, x);
    y = Normalized(y);
    if (SqrMagnitude(y) == 0) {
        // The secondary axis is zero or parallel to x, so a substitute is needed. Up serves unless
        // x is itself nearly vertical: for x (0, 1, 0), forward is taken.
        y = std::fabs(x.y) < 0.9f ? vec::up : vec::forward;
        y = Normalized(y - x * glm::dot(y, x));
    }
    const Vector3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace

// Any old constraint goes first, so this can be called repeatedly. Returning early leaves the
// joint without a constraint but still listed.
void PhysicsWorldImpl::BuildJoint(ConfigurableJoint* j) {
    DropJoint(j);
    if (j->broken_) return;
    auto ready = [](RigidBody* b) { return b && b->isActiveAndEnabled() && b->body_ != nullptr; };
    RigidBody* a = j->GetComponent<RigidBody>();
    if (!ready(a)) return;  // joins once its body does
    RigidBody* b = j->connectedBody.get();
    // An assigned partner that is not ready means waiting; going on would tie the joint to the
    // world instead.
    if (j->connectedBody.assigned() && !ready(b)) return;
    if (b == a) {
        Log::Error("a joint cannot connect a body to itself", j);
        return;
    }
    btRigidBody* rbA = a->body_.get();
    btRigidBody* rbB = b ? b->body_.get() : &btTypedConstraint::getFixedBody();
    // A rebuild after the bodies have moved reuses the old frames, so the joint pulls back to its
    // first pose instead of accepting the current one.
    if (!j->framesCaptured_) {
        const btTransform& ta = rbA->getWorldTransform();
        const Vector3 posA = FromBt(ta.getOrigin());
        const Quaternion rotA = FromBt(ta.getRotation());
        const Vector3 scaleA = a->transform()->lossyScale();
        const Quaternion basis = JointBasis(j->axis, j->secondaryAxis);
        // Bullet bodies carry no scale, so it goes into the anchor: (0, 1, 0) at scale 2 is 2
        // units from the body's origin.
        j->frameAPos_ = j->anchor * scaleA;
        j->frameARot_ =
            j->configuredInWorldSpace ? glm::normalize(glm::inverse(rotA) * basis) : basis;
        const Vector3 worldPos = posA + rotA * j->frameAPos_;
        const Quaternion worldRot = glm::normalize(rotA * j->frameARot_);
        if (b) {
            const btTransform& tb = rbB->getWorldTransform();
            const Vector3 posB = FromBt(tb.getOrigin());
            const Quaternion rotB = FromBt(tb.getRotation());
            // The automatic anchor is this body's anchor seen from the partner, so both coincide
            // at capture: world point (0, 5, 0) and an unrotated partner at (0, 3, 0) give (0, 2,
            // 0).
            j->frameBPos_ = j->autoConfigureConnectedAnchor
                                ? glm::inverse(rotB) * (worldPos - posB)
                                : j->connectedAnchor * b->transform()->lossyScale();
            j->frameBRot_ = glm::normalize(glm::inverse(rotB) * worldRot);
        } else {
            j->frameBPos_ = j->autoConfigureConnectedAnchor ? worldPos : j->connectedAnchor;
            j->frameBRot_ = worldRot;
        }
        if (j->autoConfigureConnectedAnchor) j->connectedAnchor = j->frameBPos_;
        j->framesCaptured_ = true;
        // Must follow the write to `connectedAnchor`; a snapshot taken before it would make the
        // next Refresh() see a change and capture again.
        j->captured_ = j->CurrentInputs();
    }
    const btTransform frameA(ToBt(j->frameARot_), ToBt(j->frameAPos_));
    const btTransform frameB(ToBt(j->frameBRot_), ToBt(j->frameBPos_));
    j->constraint_ =
        std::make_unique<btGeneric6DofSpring2Constraint>(*rbA, *rbB, frameA, frameB, RO_XYZ);
    j->feedback_ = std::make_unique<btJointFeedback>();
    j->constraint_->setJointFeedback(j->feedback_.get());
    j->constraint_->enableFeedback(true);
    j->builtA_ = a;
    j->builtB_ = b;
    ApplyJointSettings(j);
    // Bullet's flag disables collisions between the linked bodies, hence the negation.
    world.addConstraint(j->constraint_.get(), !j->enableCollision);
    rbA->activate(true);
    if (b) rbB->activate(true);
}

void PhysicsWorldImpl::ApplyJointSettings(ConfigurableJoint* j) {
    btGeneric6DofSpring2Constraint* c = j->constraint_.get();
    if (!c) return;
    using M = ConfigurableJointMotion;
    const float lin = std::fabs(j->linearLimit.limit);
    const M linear[3] = {j->xMotion, j->yMotion, j->zMotion};
    btVector3 lo, hi;
    for (int i = 0; i < 3; ++i) {
        switch (linear[i]) {
            case M::Locked:
                lo[i] = hi[i] = 0;
                break;
            case M::Limited:
                lo[i] = -lin;
                hi[i] = lin;
                break;
            case M::Free:
                lo[i] = 1;  // lower above upper: unlimited
                hi[i] = -1;
                break;
        }
        c->setBounce(i, j->linearLimit.bounciness);
    }
    c->setLinearLowerLimit(lo);
    c->setLinearUpperLimit(hi);

    const M angular[3] = {j->angularXMotion, j->angularYMotion, j->angularZMotion};
    // The x axis has two separate limits, sorted so that their order does not matter: 30 and -20
    // give -20 to 30. The y and z limits are symmetric.
    const float low[3] = {std::min(j->lowAngularXLimit.limit, j->highAngularXLimit.limit),
                          -std::fabs(j->angularYLimit.limit), -std::fabs(j->angularZLimit.limit)};
    const float high[3] = {std::max(j->lowAngularXLimit.limit, j->highAngularXLimit.limit),
                           std::fabs(j->angularYLimit.limit), std::fabs(j->angularZLimit.limit)};
    const float bounce[3] = {j->highAngularXLimit.bounciness, j->angularYLimit.bounciness,
                             j->angularZLimit.bounciness};
    for (int i = 0; i < 3; ++i) {
        switch (angular[i]) {
            case M::Locked:
                lo[i] = hi[i] = 0;
                break;
            case M::Limited:
                lo[i] = low[i] * kDeg2Rad;
                hi[i] = high[i] * kDeg2Rad;
                break;
            case M::Free:
                lo[i] = 1;
                hi[i] = -1;
                break;
        }
        // The constraint numbers its linear axes 0 to 2 and its angular axes 3 to 5.
        c->setBounce(3 + i, bounce[i]);
    }
    c->setAngularLowerLimit(lo);
    c->setAngularUpperLimit(hi);

    // The drive pulls the joint's relative rotation toward the target rotation.
    btVector3 target;
    // The XYZ angle order matches the RO_XYZ order the constraint is built with, so each angle can
    // serve as its own axis's spring target.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(j->targetRotation)), target);
    const bool slerp = j->rotationDriveMode == RotationDriveMode::Slerp;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& d =
            slerp ? j->slerpDrive : (i == 0 ? j->angularXDrive : j->angularYZDrive);
        const bool on = d.positionSpring > 0 || d.positionDamper > 0;
        c->enableSpring(3 + i, on);
        if (!on) continue;
        c->setStiffness(3 + i, d.positionSpring);
        c->setDamping(3 + i, d.positionDamper);
        c->setEquilibriumPoint(3 + i, target[i]);
    }
    // A sleeping body would not respond to the new settings until something else woke it.
    c->getRigidBodyA().activate(true);
}

// The constraint leaves the world before it is freed, because the world holds a plain pointer to
// it. The joint stays listed and its frames stay captured.
void PhysicsWorldImpl::DropJoint(ConfigurableJoint* j) {
    if (!j->constraint_) return;
    world.removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    j->builtA_ = j->builtB_ = nullptr;
}

// Constraints refer directly to their bodies, so they must be dropped before a body goes away.
void PhysicsWorldImpl::DropJointsOf(RigidBody* b) {
    for (ConfigurableJoint* j : joints)
        if (j->builtA_ == b || j->builtB_ == b) DropJoint(j);
}

// A body can be either end of a joint, so both are matched. BuildJoint() still checks that the
// other end is ready.
void PhysicsWorldImpl::RebuildJointsOf(RigidBody* b) {
    for (ConfigurableJoint* j : joints) {
        if (j->constraint_) continue;
        if (j->sceneObject() == b->sceneObject() || j->connectedBody.get() == b) BuildJoint(j);
    }
}

// Drives with a finite maximum force: the spring and damper are softened for this step so that
// what they apply stays within it.
void PhysicsWorldImpl::LimitJointDrives() {
    for (ConfigurableJoint* j : joints) {
        btGeneric6DofSpring2Constraint* c = j->constraint_.get();
        if (!c) continue;
        const bool slerp = j->rotationDriveMode == RotationDriveMode::Slerp;
        for (int i = 0; i < 3; ++i) {
            const JointDrive& d =
                slerp ? j->slerpDrive : (i == 0 ? j->angularXDrive : j->angularYZDrive);
            if (!std::isfinite(d.maximumForce) || !(d.positionSpring > 0 || d.positionDamper > 0))
                continue;
            const float maxF = std::max(0.0f, d.maximumForce);
            const btRotationalLimitMotor2* m = c->getRotationalLimitMotor(i);
            const float err = std::fabs(m->m_currentPosition - m->m_equilibriumPoint);
            const btVector3 axis = c->getAxis(i);
            const float rel = std::fabs(
                (c->getRigidBodyA().getAngularVelocity() - c->getRigidBodyB().getAngularVelocity())
                    .dot(axis));
            // Starts from the drive's own spring each time, so full stiffness returns as the error
            // shrinks. With spring 100, limit 20 and an error of 0.5 radians, the stiffness
            // becomes 40 and the torque 20. Tiny errors skip the division.
            const float k = err > 1e-6f ? std::min(d.positionSpring, maxF / err) : d.positionSpring;
            const float damp =
                rel > 1e-6f ? std::min(d.positionDamper, maxF / rel) : d.positionDamper;
            c->setStiffness(3 + i, k);
            c->setDamping(3 + i, damp);
        }
    }
}

void PhysicsWorldImpl::CheckJointBreaks() {
    for (size_t i = 0; i < joints.size(); ++i) {
        ConfigurableJoint* j = joints[i];
        if (!j->constraint_ || !j->feedback_) continue;
        // An infinite threshold is never exceeded, so a joint with two of them can be skipped.
        if (!std::isfinite(j->breakForce) && !std::isfinite(j->breakTorque)) continue;
        const float f = j->feedback_->m_appliedForceBodyA.length();
        const float t = j->feedback_->m_appliedTorqueBodyA.length();
        if (f > j->breakForce || t > j->breakTorque) {
            DropJoint(j);
            // From here BuildJoint() refuses this joint, so a rebuild cannot bring it back while
            // it is still listed.
            j->broken_ = true;
            // A broken joint is gone for good, as if it had been destroyed.
            Object::Destroy(j);
            // If the joint has left the list, the next one now sits at `i` and must not be
            // skipped. At index 0 the unsigned value wraps and the loop's increment brings it back
            // to 0.
            if (i < joints.size() && joints[i] != j) --i;  // it left the list
        }
    }
}

}  // namespace engine
