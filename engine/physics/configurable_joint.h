#pragma once
// A joint between this object's RigidBody and `connectedBody` (or the world when none), with each
// of the three linear and three angular axes locked, limited or free, limits in units and degrees,
// a rotation drive toward `targetRotation`, and break thresholds. The joint frame is `axis`,
// `secondaryAxis` and their cross product, at `anchor` on this body; it is captured from the poses
// the bodies have when the joint first joins the world.
#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace engine {

class RigidBody;
class PhysicsWorld;

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
enum class RotationDriveMode { XYAndZ = 0, Slerp = 1 };

struct SoftJointLimit {
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;
};

struct JointDrive {
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = std::numeric_limits<float>::infinity();
};

class ConfigurableJoint final : public Component {
  public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    Ref<RigidBody> connectedBody;
    Vector3 anchor{0};
    Vector3 axis{1, 0, 0};
    Vector3 secondaryAxis{0, 1, 0};
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{0};
    bool configuredInWorldSpace = false;
    bool enableCollision = false;

    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;
    SoftJointLimit lowAngularXLimit;
    SoftJointLimit highAngularXLimit;
    SoftJointLimit angularYLimit;
    SoftJointLimit angularZLimit;

    RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
    JointDrive angularXDrive;
    JointDrive angularYZDrive;
    JointDrive slerpDrive;
    Quaternion targetRotation = IdentityRotation();

    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();

    // Applies changed settings (limits, motions, drives, target) to a joint already in the world.
    void Refresh();
    bool isBroken() const { return broken_; }
    // The constraint's current force and torque on this body (zero when not in the world).
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    RigidBody* builtA_ = nullptr;  // bodies the constraint was made for
    RigidBody* builtB_ = nullptr;
    // Joint frames in each body's space, captured once.
    bool framesCaptured_ = false;
    // What the frames were captured from: changing any of it captures them again.
    struct FrameInputs {
        Vector3 anchor, axis, secondaryAxis, connectedAnchor;
        bool autoConfigure, worldSpace;
        ObjectId connected;
        bool operator==(const FrameInputs&) const = default;
    } captured_{};
    FrameInputs CurrentInputs() const {
        return {anchor,
                axis,
                secondaryAxis,
                connectedAnchor,
                autoConfigureConnectedAnchor,
                configuredInWorldSpace,
                connectedBody.id()};
    }
    Vector3 frameAPos_{0}, frameBPos_{0};
    Quaternion frameARot_ = IdentityRotation(), frameBRot_ = IdentityRotation();
    bool broken_ = false;
};

}  // namespace engine
