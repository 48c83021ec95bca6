#pragma once
// The physics world of one runtime, made on first use and stepped in every physics step of the
// frame loop: transforms are pushed in, the simulation advances one fixed step, dynamic bodies
// write their poses back, and trigger and collision notifications go out to both objects. The same
// scene and inputs give bit-identical results: one fixed step, no wall clock, and notifications in
// a stable order (by the order colliders first joined the world).
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Runtime;
class Collider;
class RigidBody;
class CharacterController;
class ConfigurableJoint;
class PhysicsSettings;
class Scene;
struct PhysicsWorldImpl;

class PhysicsWorld final : public RuntimeService {
  public:
    // The world of the current runtime (created on demand); null when no runtime exists.
    static PhysicsWorld* Get();
    // The world of the current runtime if one has been made already.
    static PhysicsWorld* Existing();

    explicit PhysicsWorld(Runtime* runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of `dt` seconds: what the frame loop's physics step runs with the fixed step.
    void Step(float dt);
    void SyncTransforms();

    Vector3 gravity() const;
    void set_gravity(const Vector3& g);
    void ApplySettings(const PhysicsSettings& settings);
    // Makes room for what a race in `scene` needs (the settings' reservation factors times its
    // colliders, sleeping ones included), so that running it does not grow the world's storage.
    // Every loaded scene is reserved for on its load.
    void ReserveFor(Scene& scene);
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                 bool queryTriggers, RaycastHit* hit);

    // Time of the last step, split into the simulation itself and the work around it.
    struct StepTiming {
        double simulationSeconds = 0;
        double totalSeconds = 0;
    };
    // Measuring is off by default (it reads a clock, which plain runs never do).
    void set_measureTiming(bool on);
    const StepTiming& lastStepTiming() const;

    int colliderCount() const;
    int bodyCount() const;

    // Registration, used by the components.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void RefreshCollider(Collider* c);
    void AddBody(RigidBody* b);
    void RemoveBody(RigidBody* b);
    void RefreshBody(RigidBody* b);
    void AddJoint(ConfigurableJoint* j);
    void RemoveJoint(ConfigurableJoint* j);
    void RefreshJoint(ConfigurableJoint* j);
    // After a controller moved itself.
    void UpdateControllerPose(CharacterController* c, const Vector3& capsuleCenter);

    PhysicsWorldImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine
