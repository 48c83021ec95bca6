#pragma once
// Plain values exchanged between the physics world and the components: hits, contacts and the
// modes of forces. No physics library type appears here.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Collider;
class RigidBody;
class CharacterController;
class SceneObject;
class Transform;

enum class ForceMode {
    Force,           // continuous, mass-dependent: applied over one physics step
    Acceleration,    // continuous, mass-independent
    Impulse,         // instant, mass-dependent
    VelocityChange,  // instant, mass-independent
};

// Which sides of a character controller touched something during its last move.
enum CollisionFlags : uint8_t {
    kCollisionNone = 0,
    kCollisionSides = 1,
    kCollisionAbove = 2,
    kCollisionBelow = 4,
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    RigidBody* rigidbody() const;
    Transform* transform() const;
};

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};  // points from the other collider toward the receiver
    float separation = 0;
};

// What a collision callback receives: always described from the receiver's side.
struct Collision {
    static constexpr int kMaxContacts = 4;
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // the other collider's body, if any
    Vector3 relativeVelocity{0};     // the other's velocity minus the receiver's
    Vector3 impulse{0};
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;
    SceneObject* sceneObject() const;
    Transform* transform() const;
};

// One collider a character controller ran into during Move().
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    Vector3 moveDirection{0};
    float moveLength = 0;
    RigidBody* rigidbody() const;
    SceneObject* sceneObject() const;
    Transform* transform() const;
};

}  // namespace engine
