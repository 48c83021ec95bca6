#pragma once
// A body moved by the physics world. A dynamic body is moved by gravity, forces and contacts and
// writes its pose into its transform after every step; a kinematic body follows its transform (or
// MovePosition / MoveRotation) and pushes dynamic bodies out of its way. Its shape is made of the
// solid colliders on its own object.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class PhysicsWorld;
struct PhysicsLink;

enum RigidbodyConstraints : uint8_t {
    kConstraintsNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class RigidBody final : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void set_mass(float m);
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool on);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    uint8_t constraints() const { return constraints_; }
    void set_constraints(uint8_t c);

    Vector3 velocity() const;
    void set_velocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void set_angularVelocity(const Vector3& w);
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic: moves there during the next step (pushing what is in the way). Dynamic: teleports.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Stored fields (scene files write them directly; call Refresh() after changing them).
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint8_t constraints_ = kConstraintsNone;
    void Refresh();

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    void ApplyProperties();

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<PhysicsLink> link_;
    Vector3 pendingVelocity_{0};
    Vector3 pendingAngularVelocity_{0};
    Vector3 movePosition_{0};
    Quaternion moveRotation_ = IdentityRotation();
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
};

}  // namespace engine
