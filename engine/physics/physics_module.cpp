/*
 * Describes the physics components, joint value types and settings asset to the type registry, so
 * that stored data can be matched to C++ members by name. RegisterTypes runs through the
 * colliders, the body, the joint's enums and structs, the joint itself and the settings, giving
 * each type a prefixed name and the same library string. Fields are bound as member pointers,
 * which bypass the setters. The stored names are separate strings, so renaming a member does not
 * change them.
 */
#include "engine/physics/physics_module.h"

#include <string>

#include "engine/core/type_registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics {
namespace {
// Name("Collider") gives "engine.Physics.Collider"; changing the prefix changes the name of each
// type registered below.
std::string Name(const char* type) {
    return std::string(kPhysicsAssembly) + "." + type;
}
}  // namespace

void RegisterTypes(TypeRegistry& reg) {
    const std::string lib = kPhysicsAssembly;
    // The collider kinds below name Collider as their base and do not list these two fields again.
    // Writing through the pointers does not run Refresh, so a collider already in the world keeps
    // its old shape until Refresh is called.
    reg.Register<Collider, Component>(Name("Collider"), lib)
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("center", &Collider::center_);
    reg.Register<BoxCollider, Collider>(Name("BoxCollider"), lib).Field("size", &BoxCollider::size);
    reg.Register<SphereCollider, Collider>(Name("SphereCollider"), lib)
        .Field("radius", &SphereCollider::radius);
    // direction is a plain int here, with no range check; the capsule clamps it to 0..2 when its
    // shape is built or resized.
    reg.Register<CapsuleCollider, Collider>(Name("CapsuleCollider"), lib)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // Only the source arrays are listed. The scaled copy, the filtered indices and the Bullet mesh
    // are derived from them in BuildShape.
    reg.Register<MeshCollider, Collider>(Name("MeshCollider"), lib)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles);
    // Settings only: hits, collision flags and velocity are results of moves and stay out.
    reg.Register<CharacterController, Collider>(Name("CharacterController"), lib)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
    // The stored names drop the members' trailing underscore, so mass_ is found under "mass".
    reg.Register<RigidBody, Component>(Name("RigidBody"), lib)
        .Field("mass", &RigidBody::mass_)
        .Field("drag", &RigidBody::drag_)
        .Field("angularDrag", &RigidBody::angularDrag_)
        .Field("useGravity", &RigidBody::useGravity_)
        .Field("isKinematic", &RigidBody::isKinematic_)
        .Field("constraints", &RigidBody::constraints_);

    // These numbers repeat the enum's values by hand, so a new or renumbered enumerator has to be
    // changed here as well.
    reg.Enum<ConfigurableJointMotion>(Name("ConfigurableJointMotion"), lib,
                                      {{"Locked", 0}, {"Limited", 1}, {"Free", 2}});
    reg.Enum<RotationDriveMode>(Name("RotationDriveMode"), lib, {{"XYAndZ", 0}, {"Slerp", 1}});
    // No base is given because this is a plain struct, held by value in the joint's five limit
    // fields.
    reg.Register<SoftJointLimit>(Name("SoftJointLimit"), lib)
        .Field("limit", &SoftJointLimit::limit)
        .Field("bounciness", &SoftJointLimit::bounciness)
        .Field("contactDistance", &SoftJointLimit::contactDistance);
    reg.Register<JointDrive>(Name("JointDrive"), lib)
        .Field("positionSpring", &JointDrive::positionSpring)
        .Field("positionDamper", &JointDrive::positionDamper)
        .Field("maximumForce", &JointDrive::maximumForce);
    using J = ConfigurableJoint;
    // The constraint, the captured frames and broken_ are runtime state and are left out. A joint
    // already in the world takes up changed fields through its Refresh.
    reg.Register<J, Component>(Name("ConfigurableJoint"), lib)
        .Field("connectedBody", &J::connectedBody)
        .Field("anchor", &J::anchor)
        .Field("axis", &J::axis)
        .Field("secondaryAxis", &J::secondaryAxis)
        .Field("autoConfigureConnectedAnchor", &J::autoConfigureConnectedAnchor)
        .Field("connectedAnchor", &J::connectedAnchor)
        .Field("configuredInWorldSpace", &J::configuredInWorldSpace)
        .Field("enableCollision", &J::enableCollision)
        .Field("xMotion", &J::xMotion)
        .Field("yMotion", &J::yMotion)
        .Field("zMotion", &J::zMotion)
        .Field("angularXMotion", &J::angularXMotion)
        .Field("angularYMotion", &J::angularYMotion)
        .Field("angularZMotion", &J::angularZMotion)
        .Field("linearLimit", &J::linearLimit)
        .Field("lowAngularXLimit", &J::lowAngularXLimit)
        .Field("highAngularXLimit", &J::highAngularXLimit)
        .Field("angularYLimit", &J::angularYLimit)
        .Field("angularZLimit", &J::angularZLimit)
        .Field("rotationDriveMode", &J::rotationDriveMode)
        .Field("angularXDrive", &J::angularXDrive)
        .Field("angularYZDrive", &J::angularYZDrive)
        .Field("slerpDrive", &J::slerpDrive)
        .Field("targetRotation", &J::targetRotation)
        .Field("breakForce", &J::breakForce)
        .Field("breakTorque", &J::breakTorque);

    // The base is DataAsset, not Component, as the settings are loaded as an asset and not
    // attached to a scene object.
    reg.Register<PhysicsSettings, DataAsset>(Name("PhysicsSettings"), lib)
        .Field("gravity", &PhysicsSettings::gravity)
        .Field("layerCollisionMatrix", &PhysicsSettings::layerCollisionMatrix)
        .Field("reservedPairsPerCollider", &PhysicsSettings::reservedPairsPerCollider)
        .Field("reservedContactsPerPair", &PhysicsSettings::reservedContactsPerPair)
        .Field("reservedReportedPairsPerCollider",
               &PhysicsSettings::reservedReportedPairsPerCollider)
        .Field("reservedMoveObjects", &PhysicsSettings::reservedMoveObjects)
        .Field("reservedMoveTriangles", &PhysicsSettings::reservedMoveTriangles);
}

}  // namespace engine::physics
