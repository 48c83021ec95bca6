#pragma once
// Internal to engine/physics: the Bullet side of the world and the conversions between our value
// types and Bullet's. Nothing outside this folder includes it.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Runtime;
class SceneObject;
class Collider;
class RigidBody;
class ConfigurableJoint;

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

enum class LinkKind : uint8_t { Static, Trigger, Controller, Body };

// What every Bullet object of ours points back to (its user pointer).
struct PhysicsLink {
    LinkKind kind = LinkKind::Static;
    Collider* collider = nullptr;  // standalone colliders and controllers
    RigidBody* body = nullptr;     // bodies, and triggers on a body's object
    SceneObject* owner = nullptr;
    btCollisionObject* object = nullptr;
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // a non-kinematic body
    bool mover = false;    // a controller or any body: what triggers report
    bool inWorld = false;
    std::vector<Collider*> children;  // a body's solid colliders, in compound child order
    Vector3 lastPosition{0};
    Quaternion lastRotation{1, 0, 0, 0};
    Vector3 lastScale{1};
};

// One overlapping pair as seen after a step; `a` has the lower serial.
struct PairState {
    uint64_t key = 0;
    int manifold = 0;  // the dispatcher's order: pairs of one key merge in it on every library
    Collider* a = nullptr;
    Collider* b = nullptr;
    ObjectId idA, idB;
    bool trigger = false;
    float minSeparation = 0;
    Vector3 impulse{0};  // on a
    int contactCount = 0;
    ContactPoint contacts[Collision::kMaxContacts];  // normals from b toward a
};

enum class PairEventType : uint8_t { Enter, Stay, Exit };

struct PairEvent {
    PairEventType type;
    PairState pair;
};

struct PhysicsWorldImpl;

struct OverlapFilter : btOverlapFilterCallback {
    PhysicsWorldImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's storage that grows with what the world holds, made big enough when a level loads so
// that a race does not grow it. Reserving changes no order: pairs, manifolds and objects stay in
// the arrays in the order they joined; only the capacity differs.
struct ReservingPairCache final : btHashedOverlappingPairCache {
    // Room for `pairs` (rounded up to a power of two, as the hash of the table asks).
    void Reserve(int pairs);
};
struct ReservingDispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    void Reserve(int manifolds) { m_manifoldsPtr.reserve(manifolds); }
};
struct ReservingSolver final : btSequentialImpulseConstraintSolver {
    void Reserve(int bodies, int contacts, int jointRows);
};
struct ReservingWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void Reserve(int objects, int bodies, int constraints);
};

// What a world running a level's scene holds, counted when the scene loads.
struct SceneCounts {
    int colliders = 0;
    int bodies = 0;
    int joints = 0;
};

class Scene;
// What `scene` holds (sleeping objects included) and what the world holds from other scenes.
SceneCounts CountPhysics(const PhysicsWorldImpl& world, Scene& scene);

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(Runtime* rt);
    ~PhysicsWorldImpl();

    Runtime* runtime;
    ListenerToken phaseToken;
    btDefaultCollisionConfiguration config;
    ReservingDispatcher dispatcher{&config};
    ReservingPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    ReservingSolver solver;
    ReservingWorld world{&dispatcher, &broadphase, &solver, &config};
    OverlapFilter filter;
    uint32_t layerMatrix[32];

    std::vector<Collider*> colliders;
    std::vector<RigidBody*> bodies;
    std::vector<ConfigurableJoint*> joints;
    std::vector<PhysicsLink*> links;  // in the world, in the order they joined
    uint32_t nextSerial = 1;
    bool tearingDown = false;
    bool measureTiming = false;
    double lastSimulation = 0;
    double lastTotal = 0;

    std::vector<PairState> previous, current, departed;
    // The exits being delivered, one list per nesting level (an exit's callback may remove
    // another collider), kept from removal to removal.
    std::vector<std::vector<PairState>> exitLists;
    size_t exitDepth = 0;
    std::vector<PairEvent> events;

    bool LayersCollide(int a, int b) const { return (layerMatrix[a & 31] >> (b & 31)) & 1u; }
    uint32_t CollidingLayers(int layer) const { return layerMatrix[layer & 31]; }

    void AddLink(PhysicsLink* link, btCollisionObject* obj);
    void RemoveLink(PhysicsLink* link);
    void RebuildObject(SceneObject* owner);
    void BuildStandalone(Collider* c);
    void DropStandalone(Collider* c);
    void BuildBody(RigidBody* b);
    void DropBody(RigidBody* b);
    void BuildJoint(ConfigurableJoint* j);
    void DropJoint(ConfigurableJoint* j);
    void ApplyJointSettings(ConfigurableJoint* j);
    void DropJointsOf(RigidBody* b);
    void RebuildJointsOf(RigidBody* b);
    bool ResizeBody(RigidBody* b, const Vector3& scale);
    // The shape a body collides with (its one shape, or the compound of several) and its inertia.
    static btCollisionShape* BodyShape(RigidBody* b);
    static btVector3 BodyInertia(const btCollisionShape& shape, float mass);
    bool ResizeStandalone(Collider* c, const Vector3& scale);
    void ForgetContactsOf(btCollisionObject* obj);
    void PoseOf(PhysicsLink* link, Vector3& pos, Quaternion& rot, Vector3& scale) const;
    void PushPoses();
    void PullPoses();
    void CheckJointBreaks();
    void LimitJointDrives();
    void CollectPairs();
    void Dispatch();
    void DeliverExitsOf(Collider* c);
    void Deliver(PairEventType type, const PairState& pair);
    Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
    void Step(float dt);
    // Room for what a race in a scene of these counts needs (PhysicsSettings' reservation
    // factors), so that the race does not grow the world's storage.
    void Reserve(const SceneCounts& counts);
    ListenerToken sceneLoadedToken;
    // The reservation factors, from the settings asset.
    float pairsPerCollider = 0;
    float contactsPerPair = 0;
    float reportedPairsPerCollider = 0;
    int moveObjects = 0;
    int moveTriangles = 0;
};

}  // namespace engine
