/*
 * Helpers for configuring joints and for testing layer masks and bounds. The two target-rotation
 * functions turn a wanted rotation and the starting one into the joint's own axes, then call
 * Refresh() so that a live constraint takes the new target.
 */
#include "engine/physics/physics_ext.h"

#include <bit>

#include "engine/core/log.h"
#include "engine/physics/configurable_joint.h"

namespace engine {

// Angular limits and the slerp spring and damper keep their current values.
void ConfigurableJointExt::SetupAsCharacterJoint(ConfigurableJoint& j) {
    j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Limited;
    j.breakForce = std::numeric_limits<float>::infinity();
    j.breakTorque = std::numeric_limits<float>::infinity();
    j.rotationDriveMode = RotationDriveMode::Slerp;
    j.slerpDrive.maximumForce = std::numeric_limits<float>::infinity();
    j.Refresh();
}

namespace {
// The joint's axis frame: right along `axis`, forward across `axis` and `secondaryAxis`.
Quaternion JointSpace(const ConfigurableJoint& j) {
    const Vector3 right = j.axis;
    // The default axes x and y give forward z and up y, so the joint frame is the identity.
    const Vector3 forward = Normalized(glm::cross(j.axis, j.secondaryAxis));
    const Vector3 up = Normalized(glm::cross(forward, right));
    return LookRotation(forward, up);
}
}  // namespace

void ConfigurableJointExt::SetTargetRotationLocal(ConfigurableJoint& j, const Quaternion& target,
                                                  const Quaternion& start) {
    if (j.configuredInWorldSpace)
        Log::Error(
            "SetTargetRotationLocal should not be used with joints that are configured in world "
            "space. For world space joints, use SetTargetRotation.",
            &j);
    const Quaternion toJoint = JointSpace(j);
    // The drive takes the inverse of the turn from start: equal rotations give the identity, and
    // 30 degrees about x from an identity start gives -30 with default axes. The outer product
    // changes to joint axes.
    j.targetRotation =
        glm::normalize(glm::inverse(toJoint) * (glm::inverse(target) * start) * toJoint);
    j.Refresh();
}

void ConfigurableJointExt::SetTargetRotation(ConfigurableJoint& j, const Quaternion& target,
                                             const Quaternion& start) {
    if (!j.configuredInWorldSpace)
        Log::Error(
            "SetTargetRotation must be used with joints that are configured in world space. For "
            "local space joints, use SetTargetRotationLocal.",
            &j);
    const Quaternion toJoint = JointSpace(j);
    // The reversed order measures the turn in world axes rather than the body's own.
    j.targetRotation =
        glm::normalize(glm::inverse(toJoint) * (start * glm::inverse(target)) * toJoint);
    j.Refresh();
}

bool LayerMaskExt::ContainsLayer(LayerMask mask, int layer) {
    // Shifting by a count outside 0 to 31 would be undefined.
    if (layer < 0 || layer > 31) return false;
    return (mask.value | (1u << layer)) == mask.value;
}

int LayerMaskExt::GetSingleLayer(LayerMask mask) {
    if (mask.value == 0) return -1;
    // Gives the highest set bit: mask 8 has 28 leading zeros, so layer 3; mask 12 also gives 3.
    return 31 - std::countl_zero(mask.value);
}

bool BoundsExt::Encapsulates(const Bounds& bounds, const Bounds& toCheck) {
    // Two opposite corners are enough because both boxes are axis-aligned.
    return bounds.Contains(toCheck.min()) && bounds.Contains(toCheck.max());
}

}  // namespace engine
