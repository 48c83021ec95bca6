#include "engine/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_bridge.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {

// Seconds from a monotonic clock: differences between two readings are meaningful, and changes to
// the system time do not disturb them.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Compares exactly, without a tolerance. This works because the stored pose is what the transform
// itself returned, so a difference means that something has moved or scaled the object since.
bool SamePose(const Vector3& p, const Quaternion& r, const Vector3& s, const PhysicsLink& l) {
    return p == l.lastPosition && r == l.lastRotation && s == l.lastScale;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and ownership.

PhysicsWorld* PhysicsWorld::Existing() {
    Runtime* rt = Runtime::Current();
    if (!rt || rt->isShutDown()) return nullptr;
    return rt->FindService<PhysicsWorld>();
}

// Creates the world on first use, whereas Existing just looks it up. The result is null when there
// is no runtime or it has shut down, so callers have to check it.
PhysicsWorld* PhysicsWorld::Get() {
    if (PhysicsWorld* w = Existing()) return w;
    Runtime* rt = Runtime::Current();
    if (!rt || rt->isShutDown()) return nullptr;
    return &rt->AddService<PhysicsWorld>(rt);
}

PhysicsWorld::PhysicsWorld(Runtime* runtime) : impl_(std::make_unique<PhysicsWorldImpl>(runtime)) {
    if (runtime) {
        // The project's settings asset, when one is loaded.
        auto all = runtime->assets().All<PhysicsSettings>();
        if (!all.empty()) ApplySettings(*all.front());
        PhysicsWorldImpl* impl = impl_.get();
        impl_->phaseToken = runtime->AddPhaseCallback(
            Phase::PhysicsStep, [impl] { impl->Step(impl->runtime->time().fixedDeltaTime); });
        impl_->sceneLoadedToken = runtime->sceneLoaded().Add([impl](Scene* scene, LoadSceneMode) {
            if (scene) impl->Reserve(CountPhysics(*impl, *scene));
        });
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (impl_->runtime && impl_->phaseToken)
        impl_->runtime->RemovePhaseCallback(Phase::PhysicsStep, impl_->phaseToken);
    if (impl_->runtime) impl_->runtime->sceneLoaded().Remove(impl_->sceneLoadedToken);
}

// ---------------------------------------------------------------------------------------------
// Reservation: what a loaded scene will need while it runs.

SceneCounts CountPhysics(const PhysicsWorldImpl& world, Scene& scene) {
    SceneCounts counts;
    // What the world holds from other scenes (the persistent one's objects) stays in it.
    const auto elsewhere = [&scene](const auto& components) {
        int n = 0;
        for (const auto* c : components)
            if (c->sceneObject() && c->sceneObject()->scene() != &scene) ++n;
        return n;
    };
    counts.colliders = elsewhere(world.colliders);
    counts.bodies = elsewhere(world.bodies);
    counts.joints = elsewhere(world.joints);
    for (const auto& root : scene.roots())
        root->ForEachInTree([&counts](SceneObject* o) {
            for (const auto& c : o->components()) {
                if (dynamic_cast<const Collider*>(c.get())) ++counts.colliders;
                if (dynamic_cast<const RigidBody*>(c.get())) ++counts.bodies;
                if (dynamic_cast<const ConfigurableJoint*>(c.get())) ++counts.joints;
            }
        });
    return counts;
}

void ReservingPairCache::Reserve(int pairs) {
    // The table's hash is sized only as pairs are added, so the room is made by adding that many
    // pairs of stand-in proxies (no filter asked) after the real ones and removing them again,
    // newest first: each removal takes the array's last entry, so the real pairs keep their
    // places.
    if (pairs <= getOverlappingPairArray().capacity()) return;
    btOverlapFilterCallback* filter = getOverlapFilterCallback();
    setOverlapFilterCallback(nullptr);
    std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(pairs) + 1);
    // Ids no real proxy has (Bullet counts its own up from 1).
    for (size_t i = 0; i < proxies.size(); ++i) {
        proxies[i].m_uniqueId = -1 - static_cast<int>(i);
        proxies[i].m_collisionFilterGroup = -1;
        proxies[i].m_collisionFilterMask = -1;
    }
    for (int i = 1; i <= pairs; ++i) addOverlappingPair(&proxies[0], &proxies[i]);
    for (int i = pairs; i >= 1; --i) removeOverlappingPair(&proxies[0], &proxies[i], nullptr);
    setOverlapFilterCallback(filter);
}

void ReservingSolver::Reserve(int bodies, int contacts, int jointRows) {
    // One more body: the fixed one that static and kinematic partners share. Each contact has
    // a friction row per direction.
    m_tmpSolverBodyPool.reserve(bodies + 1);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts * 2);
    m_orderFrictionConstraintPool.reserve(contacts * 2);
    m_tmpSolverNonContactConstraintPool.reserve(jointRows);
    m_orderNonContactConstraintPool.reserve(jointRows);
    m_tmpConstraintSizesPool.reserve(jointRows);
}

void ReservingWorld::Reserve(int objects, int bodies, int constraints) {
    m_collisionObjects.reserve(objects);
    m_nonStaticRigidBodies.reserve(bodies);
    m_constraints.reserve(constraints);
    m_sortedConstraints.reserve(constraints);
    getSimulationIslandManager()->getUnionFind().allocate(objects);
}

void PhysicsWorldImpl::Reserve(const SceneCounts& counts) {
    const auto scaled = [](int count, float factor) {
        return static_cast<int>(std::ceil(static_cast<float>(count) * factor));
    };
    const int colliderCount = counts.colliders;
    const int bodyCount = counts.bodies;
    const int jointCount = counts.joints;
    const int pairs = scaled(colliderCount, pairsPerCollider);
    const int contacts = scaled(pairs, contactsPerPair);
    // A joint solves at most six rows (three linear, three angular).
    const int jointRows = jointCount * 6;
    pairCache.Reserve(pairs);
    dispatcher.Reserve(pairs);
    solver.Reserve(bodyCount, contacts, jointRows);
    world.Reserve(colliderCount, bodyCount, jointCount);
    links.reserve(colliderCount);
    const auto reported = static_cast<size_t>(scaled(colliderCount, reportedPairsPerCollider));
    previous.reserve(reported);
    current.reserve(reported);
    departed.reserve(reported);
    events.reserve(reported * 2);  // a pair's exit and another's enter at the same key
    CharacterController::ReserveMoves(moveObjects, moveTriangles);
}

PhysicsWorldImpl::PhysicsWorldImpl(Runtime* rt) : runtime(rt) {
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // New pairs are found once per step, in the step's own pair search: otherwise every moved
    // box (a controller moves twice a frame, each kinematic part once a step) searches the trees
    // for its new pairs on the spot.
    broadphase.m_deferedcollide = true;
    // Islands are solved in a fixed order; no randomisation keeps runs identical.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    for (uint32_t& m : layerMatrix) m = 0xffffffffu;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    tearingDown = true;
    // Components outlive the world only during runtime teardown: cut them loose.
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(joints)) {
        DropJoint(j);
        j->world_ = nullptr;
    }
    for (RigidBody* b : std::vector<RigidBody*>(bodies)) {
        DropBody(b);
        b->world_ = nullptr;
    }
    for (Collider* c : std::vector<Collider*>(colliders)) {
        DropStandalone(c);
        c->body_ = nullptr;
        c->world_ = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Settings.

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::set_gravity(const Vector3& g) {
    impl_->world.setGravity(ToBt(g));
    for (RigidBody* b : impl_->bodies)
        if (b->body_) b->body_->activate(true);
}

// Layers outside 0 to 31 collide with nothing, and the check also keeps them from reaching the
// 32-entry matrix.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return impl_->LayersCollide(a, b);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (impl_->LayersCollide(a, b) == collide) return;
    // Both directions are written so that the matrix stays symmetric. For layers 2 and 5 this
    // changes bit 5 of entry 2 and bit 2 of entry 5; when a equals b the same bit is written
    // twice, which does no harm.
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        if (collide)
            impl_->layerMatrix[x] |= 1u << y;
        else
            impl_->layerMatrix[x] &= ~(1u << y);
    }
    // Pairs are filtered when the broadphase finds them: objects on these layers join again so
    // that the new rule applies to pairs found before.
    std::vector<PhysicsLink*> affected;
    // The affected links are gathered first, because RemoveLink and AddLink change impl_->links
    // and would break a loop over it.
    for (PhysicsLink* l : impl_->links)
        if (l->layer == a || l->layer == b) affected.push_back(l);
    for (PhysicsLink* l : affected) {
        btCollisionObject* obj = l->object;
        impl_->RemoveLink(l);
        impl_->AddLink(l, obj);
    }
}

void PhysicsWorld::ReserveFor(Scene& scene) {
    impl_->Reserve(CountPhysics(*impl_, scene));
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& s) {
    impl_->world.setGravity(ToBt(s.gravity));
    impl_->pairsPerCollider = s.reservedPairsPerCollider;
    impl_->contactsPerPair = s.reservedContactsPerPair;
    impl_->reportedPairsPerCollider = s.reservedReportedPairsPerCollider;
    impl_->moveObjects = s.reservedMoveObjects;
    impl_->moveTriangles = s.reservedMoveTriangles;
    for (uint32_t& m : impl_->layerMatrix) m = 0xffffffffu;
    for (size_t i = 0; i < s.layerCollisionMatrix.size() && i < 32; ++i)
        impl_->layerMatrix[i] = s.layerCollisionMatrix[i].value;
    // Symmetric: a pair collides only when both sides allow it.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (!((impl_->layerMatrix[a] >> b) & 1u)) impl_->layerMatrix[b] &= ~(1u << a);
}

void PhysicsWorld::set_measureTiming(bool on) {
    impl_->measureTiming = on;
}

// The returned reference points at one object per thread, which the next call on that thread
// overwrites; copy it to compare two steps. The numbers come from the last step taken while
// measuring was on.
const PhysicsWorld::StepTiming& PhysicsWorld::lastStepTiming() const {
    static thread_local StepTiming t;
    t.simulationSeconds = impl_->lastSimulation;
    t.totalSeconds = impl_->lastTotal;
    return t;
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

// ---------------------------------------------------------------------------------------------
// Broadphase filter: the layer matrix, and only the pairs something is done with.

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* l0 = static_cast<PhysicsLink*>(o0->getUserPointer());
    auto* l1 = static_cast<PhysicsLink*>(o1->getUserPointer());
    if (!l0 || !l1 || l0 == l1) return false;
    if (l0->owner == l1->owner) return false;
    if (!impl->LayersCollide(l0->layer, l1->layer)) return false;
    // checkCollideWith respects pairs that Bullet was told to ignore, such as two bodies linked by
    // a constraint that switches off collision between them. Both sides are asked, since the
    // ignore information is kept per object.
    if (l0->dynamic || l1->dynamic) return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
    // Without a dynamic body only triggers have anything to report, and only about movers.
    return (l0->trigger && l1->mover) || (l1->trigger && l0->mover);
}

// ---------------------------------------------------------------------------------------------
// Registration.

void PhysicsWorldImpl::AddLink(PhysicsLink* link, btCollisionObject* obj) {
    link->object = obj;
    obj->setUserPointer(link);
    link->layer = link->owner->layer() & 31;
    if (link->kind == LinkKind::Body) {
        world.addRigidBody(static_cast<btRigidBody*>(obj));
    } else {
        world.addCollisionObject(obj);
    }
    link->inWorld = true;
    links.push_back(link);
}

// May be called on a link that is not in the world, in which case nothing happens. The Bullet
// object itself is left alive, which lets callers add it again to have its pairs filtered afresh.
void PhysicsWorldImpl::RemoveLink(PhysicsLink* link) {
    if (!link->inWorld) return;
    if (link->kind == LinkKind::Body)
        world.removeRigidBody(static_cast<btRigidBody*>(link->object));
    else
        world.removeCollisionObject(link->object);
    link->inWorld = false;
    auto it = std::find(links.begin(), links.end(), link);
    if (it != links.end()) links.erase(it);
}

void PhysicsWorldImpl::PoseOf(PhysicsLink* link, Vector3& pos, Quaternion& rot,
                              Vector3& scale) const {
    Transform* t = link->owner->transform();
    pos = t->position();
    rot = t->rotation();
    scale = t->lossyScale();
}

// A standalone collision object: statics, triggers and controllers.
void PhysicsWorldImpl::BuildStandalone(Collider* c) {
    // The old Bullet object goes first because it points at the shape that is replaced below.
    DropStandalone(c);
    if (!c->link_) c->link_ = std::make_unique<PhysicsLink>();
    PhysicsLink* link = c->link_.get();
    Transform* t = c->sceneObject()->transform();
    const Vector3 scale = t->lossyScale();
    c->shape_.reset();
    c->shape_.reset(c->BuildShape(scale));
    c->shapeScale_ = scale;
    // When no shape could be built, the collider stays registered but has no Bullet object, so
    // nothing touches it until a later rebuild succeeds.
    if (!c->shape_) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape_.get());
    // A disabled body does not count: its triggers are then treated as unmoving ones.
    RigidBody* ownerBody = c->GetComponent<RigidBody>();
    if (ownerBody && !ownerBody->isActiveAndEnabled()) ownerBody = nullptr;
    *link = PhysicsLink{};
    link->collider = c;
    link->owner = c->sceneObject();
    link->trigger = c->isTrigger_;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->isController()) {
        link->kind = LinkKind::Controller;
        link->mover = true;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet skips a pair when both objects are inactive. A controller that fell asleep would
        // no longer be noticed by sleeping static triggers, so it is kept awake; triggers carried
        // by a body are treated the same way below.
        obj->setActivationState(DISABLE_DEACTIVATION);
    } else if (c->isTrigger_) {
        link->kind = LinkKind::Trigger;
        link->body = ownerBody;
        link->mover = ownerBody != nullptr;
        if (ownerBody) {
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
            obj->setActivationState(DISABLE_DEACTIVATION);
        } else {
            obj->setActivationState(ISLAND_SLEEPING);
        }
    } else {
        link->kind = LinkKind::Static;
        obj->setActivationState(ISLAND_SLEEPING);
    }
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    Vector3 pos;
    Quaternion rot;
    Vector3 sc;
    PoseOf(link, pos, rot, sc);
    link->lastPosition = pos;
    link->lastRotation = rot;
    link->lastScale = sc;
    // The collider's offset is scaled, then rotated, then added to the position. With position (0,
    // 1, 0), no rotation, scale 2 and centre (0, 0.5, 0) the result is (0, 2, 0). A controller's
    // offset turns with its transform too, but its shape keeps the identity rotation and so stays
    // upright.
    const Vector3 centre = pos + rot * (c->center_ * sc);
    obj->setWorldTransform(
        btTransform(c->isController() ? btQuaternion::getIdentity() : ToBt(rot), ToBt(centre)));
    c->object_ = std::move(obj);
    AddLink(link, c->object_.get());
}

void PhysicsWorldImpl::DropStandalone(Collider* c) {
    if (c->object_) {
        RemoveLink(c->link_.get());
        c->object_.reset();
    }
}

void PhysicsWorldImpl::BuildBody(RigidBody* b) {
    DropBody(b);
    if (!b->link_) b->link_ = std::make_unique<PhysicsLink>();
    PhysicsLink* link = b->link_.get();
    *link = PhysicsLink{};
    link->kind = LinkKind::Body;
    link->body = b;
    link->owner = b->sceneObject();
    link->mover = true;
    link->dynamic = !b->isKinematic_;
    Vector3 pos;
    Quaternion rot;
    Vector3 scale;
    PoseOf(link, pos, rot, scale);
    link->lastPosition = pos;
    link->lastRotation = rot;
    link->lastScale = scale;

    b->compound_ = std::make_unique<btCompoundShape>(false, 4);
    for (Collider* c : colliders) {
        if (c->sceneObject() != b->sceneObject() || c->isTrigger_ || c->isController()) continue;
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<MeshCollider*>(c)) {
            Log::Warning("a mesh collider cannot be part of a moving body; it stays static", c);
            continue;
        }
        DropStandalone(c);
        c->shape_.reset(c->BuildShape(scale));
        c->shapeScale_ = scale;
        if (!c->shape_) continue;
        c->body_ = b;
        link->children.push_back(c);
        b->compound_->addChildShape(
            btTransform(btQuaternion::getIdentity(), ToBt(c->center_ * scale)), c->shape_.get());
    }
    const bool kinematic = b->isKinematic_;
    const float mass = kinematic ? 0.0f : std::max(b->mass_, 1e-7f);
    btCollisionShape* shape = BodyShape(b);
    const btVector3 inertia = kinematic ? btVector3(0, 0, 0) : BodyInertia(*shape, mass);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(ToBt(rot), ToBt(pos));
    b->body_ = std::make_unique<btRigidBody>(info);
    btRigidBody* rb = b->body_.get();
    if (kinematic) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
    }
    if (link->children.empty())
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    AddLink(link, rb);
    b->ApplyProperties();
    if (!kinematic) {
        rb->setLinearVelocity(ToBt(b->pendingVelocity_));
        rb->setAngularVelocity(ToBt(b->pendingAngularVelocity_));
    }
    // Triggers on this object now report as a body's.
    for (Collider* c : colliders)
        if (c->sceneObject() == b->sceneObject() && c->isTrigger_ && c->link_ &&
            c->link_->body != b)
            BuildStandalone(c);
    RebuildJointsOf(b);
}

// A new scale changes the sizes of a body's shapes, their places in it, its bounds and its
// inertia, and nothing else: all are updated in place, so that scaling an object (a tween that
// grows it in) makes no new shapes, bodies or joints in every step. The body keeps its place in
// the world's order, its velocities and its joints, whose frames were captured when they were
// first made. False when a shape cannot be resized; the body is then built again.
bool PhysicsWorldImpl::ResizeBody(RigidBody* b, const Vector3& scale) {
    PhysicsLink* link = b->link_.get();
    btCompoundShape* compound = b->compound_.get();
    btRigidBody* rb = b->body_.get();
    if (!link || !compound || !rb) return false;
    if (compound->getNumChildShapes() != static_cast<int>(link->children.size())) return false;
    for (Collider* c : link->children)
        if (!c->shape_ || !c->ResizeShape(scale)) return false;
    for (size_t i = 0; i < link->children.size(); ++i) {
        Collider* c = link->children[i];
        c->shapeScale_ = scale;
        compound->updateChildTransform(
            static_cast<int>(i), btTransform(btQuaternion::getIdentity(), ToBt(c->center_ * scale)),
            false);
    }
    compound->recalculateLocalAabb();
    if (!b->isKinematic_) {
        const float mass = std::max(b->mass_, 1e-7f);
        rb->setMassProps(mass, BodyInertia(*rb->getCollisionShape(), mass));
        rb->updateInertiaTensor();
        rb->activate(true);
    }
    link->lastScale = scale;
    if (link->inWorld) {
        world.updateSingleAabb(rb);
        ForgetContactsOf(rb);
    }
    return true;
}

bool PhysicsWorldImpl::ResizeStandalone(Collider* c, const Vector3& scale) {
    PhysicsLink* link = c->link_.get();
    if (!link || !c->object_ || !c->shape_ || !c->ResizeShape(scale)) return false;
    c->shapeScale_ = scale;
    link->lastScale = scale;
    if (link->inWorld) ForgetContactsOf(c->object_.get());
    return true;
}

// Contact points cached for the old size of a resized object are dropped; the next step finds
// them anew, as it would for a rebuilt object, and the pairs and their algorithms stay.
void PhysicsWorldImpl::ForgetContactsOf(btCollisionObject* obj) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0() == obj || m->getBody1() == obj) m->clearManifold();
    }
}

// A body of one collider at its centre collides with that collider's shape itself: Bullet's
// compound pairs cost a layer of work in every step and allocate for every new pair.
btCollisionShape* PhysicsWorldImpl::BodyShape(RigidBody* b) {
    const PhysicsLink* link = b->link_.get();
    if (link && link->children.size() == 1 && link->children[0]->center_ == Vector3(0))
        return link->children[0]->shape_.get();
    return b->compound_.get();
}

// The inertia of a body: that of the box around its shapes (what Bullet gives a compound), so a
// body of one shape turns as it did inside a compound; a body without shapes turns as a ball
// of radius 0.5.
btVector3 PhysicsWorldImpl::BodyInertia(const btCollisionShape& shape, float mass) {
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
        static_cast<const btCompoundShape&>(shape).getNumChildShapes() == 0)
        return btVector3(mass, mass, mass) * 0.4f * 0.25f;
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const btScalar x2 = size.x() * size.x(), y2 = size.y() * size.y(), z2 = size.z() * size.z();
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / btScalar(12));
}

// Takes the body out in order of dependence: joints, then the world entry, then the Bullet body,
// and last the compound it points to. The children keep their shapes but lose their body_, which
// marks them as free to be built as standalone objects.
void PhysicsWorldImpl::DropBody(RigidBody* b) {
    if (!b->body_) return;
    DropJointsOf(b);
    b->pendingVelocity_ = FromBt(b->body_->getLinearVelocity());
    b->pendingAngularVelocity_ = FromBt(b->body_->getAngularVelocity());
    RemoveLink(b->link_.get());
    for (Collider* c : b->link_->children) c->body_ = nullptr;
    b->link_->children.clear();
    b->body_.reset();
    b->compound_.reset();
}

// Everything physical about one object is rebuilt from its enabled components.
void PhysicsWorldImpl::RebuildObject(SceneObject* owner) {
    RigidBody* body = nullptr;
    for (RigidBody* b : bodies)
        if (b->sceneObject() == owner) body = b;
    if (body) {
        BuildBody(body);
    } else {
        for (RigidBody* b : bodies)
            if (b->sceneObject() == owner) DropBody(b);
    }
    for (Collider* c : colliders) {
        if (c->sceneObject() != owner) continue;
        if (c->body_ && body) continue;  // part of the body's compound
        c->body_ = nullptr;
        BuildStandalone(c);
    }
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    // The serial is given once and kept if the collider leaves and returns. It fixes the order of
    // the two sides of a pair and the order of events.
    if (c->serial_ == 0) c->serial_ = impl_->nextSerial++;
    impl_->colliders.push_back(c);
    impl_->RebuildObject(c->sceneObject());
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    auto it = std::find(impl_->colliders.begin(), impl_->colliders.end(), c);
    if (it != impl_->colliders.end()) impl_->colliders.erase(it);
    RigidBody* body = c->body_;
    impl_->DropStandalone(c);
    c->world_ = nullptr;
    c->body_ = nullptr;
    // The body is rebuilt without this collider before its shape is released, as the old compound
    // still points at that shape. Exits are delivered last, when the lists and the body already
    // reflect the removal, since callbacks may change the world again.
    if (body && body->world_) impl_->BuildBody(body);
    c->shape_.reset();
    impl_->DeliverExitsOf(c);
}

void PhysicsWorld::RefreshCollider(Collider* c) {
    if (c->world_ != this) return;
    impl_->RebuildObject(c->sceneObject());
}

void PhysicsWorld::AddBody(RigidBody* b) {
    if (b->world_) return;
    // An object has one body: a second would rebuild the colliders' shapes that the first one's
    // compound still holds, leaving it pointing at freed shapes.
    for (RigidBody* other : impl_->bodies)
        if (other->sceneObject() == b->sceneObject()) {
            Log::Error(
                "a second RigidBody on this object is left out of the physics world (an "
                "object has one body)",
                b);
            return;
        }
    b->world_ = this;
    impl_->bodies.push_back(b);
    impl_->RebuildObject(b->sceneObject());
}

void PhysicsWorld::RemoveBody(RigidBody* b) {
    if (b->world_ != this) return;
    impl_->DropBody(b);
    auto it = std::find(impl_->bodies.begin(), impl_->bodies.end(), b);
    if (it != impl_->bodies.end()) impl_->bodies.erase(it);
    b->world_ = nullptr;
    // With the body gone from the list, its former children become standalone colliders and its
    // triggers lose their mover status.
    impl_->RebuildObject(b->sceneObject());
}

void PhysicsWorld::RefreshBody(RigidBody* b) {
    if (b->world_ != this) return;
    impl_->BuildBody(b);
}

// For a controller that has moved its transform itself. Storing the transform's pose as the last
// one keeps PushPoses from treating the move as a new change. The scale is not stored, so a change
// of scale is still found there and rebuilds the shape.
void PhysicsWorld::UpdateControllerPose(CharacterController* c, const Vector3& centre) {
    if (c->world_ != this || !c->object_) return;
    c->object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    impl_->world.updateSingleAabb(c->object_.get());
    PhysicsLink* link = c->link_.get();
    Transform* t = link->owner->transform();
    link->lastPosition = t->position();
    link->lastRotation = t->rotation();
}

// Brings transform changes into Bullet without advancing time. Raycast does not do this itself, so
// objects moved since the last step are found at their old place until this is called.
void PhysicsWorld::SyncTransforms() {
    impl_->PushPoses();
}

// ---------------------------------------------------------------------------------------------
// The step.

void PhysicsWorld::Step(float dt) {
    impl_->Step(dt);
}

// Poses are pulled before Dispatch so that callbacks see the transforms as they are after the
// step. A dt of zero or less does nothing at all, and no stay events are sent either. The total
// time includes the callbacks; the simulation time covers the Bullet call alone.
void PhysicsWorldImpl::Step(float dt) {
    if (dt <= 0) return;
    const double t0 = measureTiming ? Now() : 0;
    PushPoses();
    LimitJointDrives();
    const double t1 = measureTiming ? Now() : 0;
    // With zero substeps Bullet advances by exactly one step of dt and keeps no leftover time, so
    // the caller is responsible for a steady dt.
    world.stepSimulation(dt, 0, dt);
    const double t2 = measureTiming ? Now() : 0;
    PullPoses();
    CheckJointBreaks();
    CollectPairs();
    Dispatch();
    if (measureTiming) {
        lastSimulation = t2 - t1;
        lastTotal = Now() - t0;
    }
}

void PhysicsWorldImpl::PushPoses() {
    for (size_t i = 0; i < links.size(); ++i) {
        PhysicsLink* l = links[i];
        SceneObject* o = l->owner;
        if ((o->layer() & 31) != l->layer) {
            // A new layer changes which pairs exist: join the world again.
            btCollisionObject* obj = l->object;
            RemoveLink(l);
            AddLink(l, obj);
            --i;
            continue;
        }
        Vector3 pos;
        Quaternion rot;
        Vector3 scale;
        PoseOf(l, pos, rot, scale);
        if (l->kind == LinkKind::Body) {
            RigidBody* b = l->body;
            btRigidBody* rb = b->body_.get();
            if (scale != l->lastScale && !ResizeBody(b, scale)) {
                BuildBody(b);
                i = static_cast<size_t>(-1);  // the link list changed: start over
                continue;
            }
            if (b->isKinematic_) {
                if (b->hasMovePosition_) pos = b->movePosition_;
                if (b->hasMoveRotation_) rot = b->moveRotation_;
                if (pos != l->lastPosition || rot != l->lastRotation) {
                    rb->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
                    l->lastPosition = pos;
                    l->lastRotation = rot;
                }
            } else if (!SamePose(pos, rot, scale, *l)) {
                // Moved from outside the simulation: teleport.
                const btTransform tr(ToBt(rot), ToBt(pos));
                rb->setWorldTransform(tr);
                rb->setInterpolationWorldTransform(tr);
                rb->activate(true);
                l->lastPosition = pos;
                l->lastRotation = rot;
            }
            continue;
        }
        if (SamePose(pos, rot, scale, *l)) continue;
        Collider* c = l->collider;
        if (scale != l->lastScale && !ResizeStandalone(c, scale)) {
            BuildStandalone(c);
            i = static_cast<size_t>(-1);
            continue;
        }
        l->lastScale = scale;
        l->lastPosition = pos;
        l->lastRotation = rot;
        const Vector3 centre = pos + rot * (c->center_ * scale);
        l->object->setWorldTransform(
            btTransform(l->kind == LinkKind::Controller ? btQuaternion::getIdentity() : ToBt(rot),
                        ToBt(centre)));
        world.updateSingleAabb(l->object);
    }
}

// Writes simulated poses to the transforms. A kinematic body is written just when a move was
// requested, and its request is then cleared; otherwise its transform is the source and stays
// untouched. Sleeping bodies have not moved and are skipped.
void PhysicsWorldImpl::PullPoses() {
    for (PhysicsLink* l : links) {
        if (l->kind != LinkKind::Body) continue;
        RigidBody* b = l->body;
        if (b->isKinematic_) {
            if (b->hasMovePosition_ || b->hasMoveRotation_) {
                Transform* t = l->owner->transform();
                t->SetPositionAndRotation(l->lastPosition, l->lastRotation);
                l->lastPosition = t->position();
                l->lastRotation = t->rotation();
                b->hasMovePosition_ = b->hasMoveRotation_ = false;
            }
            continue;
        }
        btRigidBody* rb = b->body_.get();
        if (!rb->isActive()) continue;
        const btTransform& tr = rb->getWorldTransform();
        Transform* t = l->owner->transform();
        t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
        // What the transform reads back is what the next step compares against.
        l->lastPosition = t->position();
        l->lastRotation = t->rotation();
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts: overlapping pairs after the step, compared with those of the step before.

Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    auto* l = static_cast<PhysicsLink*>(obj->getUserPointer());
    if (!l) return nullptr;
    if (l->kind != LinkKind::Body) return l->collider;
    if (l->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(l->children.size()))
        return l->children[childIndex];
    return l->children.front();
}

void PhysicsWorldImpl::CollectPairs() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        auto* l0 = static_cast<PhysicsLink*>(m->getBody0()->getUserPointer());
        auto* l1 = static_cast<PhysicsLink*>(m->getBody1()->getUserPointer());
        if (!l0 || !l1) continue;
        const bool trigger = l0->trigger || l1->trigger;
        if (!trigger && !(l0->dynamic || l1->dynamic)) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = ColliderOf(m->getBody0(), first.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PairState p;
        p.manifold = i;
        const bool swap = c1->serial_ < c0->serial_;
        p.a = swap ? c1 : c0;
        p.b = swap ? c0 : c1;
        p.key = (static_cast<uint64_t>(p.a->serial_) << 32) | p.b->serial_;
        p.idA = p.a->id();
        p.idB = p.b->id();
        p.trigger = trigger;
        p.minSeparation = first.getDistance();
        // Bullet's normal on body 1 points from body 1 toward body 0.
        const float toA = swap ? -1.0f : 1.0f;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            p.minSeparation = std::min(p.minSeparation, pt.getDistance());
            p.impulse += FromBt(pt.m_normalWorldOnB) * (pt.getAppliedImpulse() * toA);
            if (p.contactCount < Collision::kMaxContacts) {
                ContactPoint& cp = p.contacts[p.contactCount++];
                cp.point = FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
                cp.normal = FromBt(pt.m_normalWorldOnB) * toA;
                cp.separation = pt.getDistance();
            }
        }
        current.push_back(p);
    }
    std::sort(current.begin(), current.end(), [](const PairState& x, const PairState& y) {
        return x.key < y.key || (x.key == y.key && x.manifold < y.manifold);
    });
    // Bodies made of several colliders give one manifold per child: merge them.
    size_t w = 0;
    for (size_t r = 0; r < current.size(); ++r) {
        if (w > 0 && current[w - 1].key == current[r].key) {
            PairState& d = current[w - 1];
            d.minSeparation = std::min(d.minSeparation, current[r].minSeparation);
            d.impulse += current[r].impulse;
            for (int k = 0; k < current[r].contactCount && d.contactCount < Collision::kMaxContacts;
                 ++k)
                d.contacts[d.contactCount++] = current[r].contacts[k];
            continue;
        }
        if (w != r) current[w] = current[r];
        ++w;
    }
    current.resize(w);
    // A pair starts to overlap once the shapes penetrate, and stays while Bullet keeps a contact.
    events.clear();
    size_t pi = 0, ci = 0;
    w = 0;
    while (pi < previous.size() || ci < current.size()) {
        if (ci >= current.size() || (pi < previous.size() && previous[pi].key < current[ci].key)) {
            events.push_back({PairEventType::Exit, previous[pi]});
            ++pi;
            continue;
        }
        PairState& c = current[ci];
        const bool known = pi < previous.size() && previous[pi].key == c.key;
        if (known) {
            events.push_back({PairEventType::Stay, c});
            current[w++] = c;
            ++pi;
        } else if (c.minSeparation < 0) {
            events.push_back({PairEventType::Enter, c});
            current[w++] = c;
        }
        ++ci;
    }
    current.resize(w);
    previous.swap(current);
}

namespace {
// The id is resolved first, and the pointer is used only if it still names the same object. This
// order matters, because a callback may have destroyed the collider.
bool StillThere(Collider* c, ObjectId id) {
    return Object::Resolve(id) == c && c->sceneObject() && !c->destroyRequested();
}

// Calls f on the object's components, going by index and reading the size anew each time, since a
// callback may add components. An exception is reported and the next component still gets its
// turn. The loop stops once the object is deactivated or marked for destruction.
template <class F>
void ForEachComponent(SceneObject* o, F&& f) {
    if (!o || !o->activeInHierarchy() || o->destroyRequested()) return;
    const auto& list = o->components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->destroyRequested()) continue;
        try {
            f(c);
        } catch (const std::exception& e) {
            ReportComponentException(e, c);
        }
        if (!o->activeInHierarchy() || o->destroyRequested()) return;
    }
}

// Describes a pair from one side. The velocity difference is the other's minus the receiver's: 3
// against 1 along x gives 2. A collider without a body counts as standing still. Impulse and
// normals are stored for side a and are negated for side b.
Collision MakeCollision(const PairState& p, bool forA) {
    Collision col;
    Collider* other = forA ? p.b : p.a;
    Collider* self = forA ? p.a : p.b;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    const Vector3 vo = col.rigidbody ? col.rigidbody->velocity() : Vector3(0);
    RigidBody* rs = self->attachedRigidbody();
    const Vector3 vs = rs ? rs->velocity() : Vector3(0);
    col.relativeVelocity = vo - vs;
    col.impulse = forA ? p.impulse : -p.impulse;
    col.contactCount = p.contactCount;
    for (int i = 0; i < p.contactCount; ++i) {
        col.contacts[i] = p.contacts[i];
        if (!forA) col.contacts[i].normal = -col.contacts[i].normal;
    }
    return col;
}
}  // namespace

void PhysicsWorldImpl::Deliver(PairEventType type, const PairState& p) {
    for (int side = 0; side < 2; ++side) {
        const bool forA = side == 0;
        Collider* self = forA ? p.a : p.b;
        Collider* other = forA ? p.b : p.a;
        // If side a is gone this moves on to side b, where a is the missing other and the function
        // returns. So neither side hears of a collider that no longer exists.
        if (!StillThere(self, forA ? p.idA : p.idB)) continue;
        // A collider that left during these callbacks has had its exits delivered already.
        if (!StillThere(other, forA ? p.idB : p.idA)) return;
        SceneObject* o = self->sceneObject();
        if (p.trigger) {
            ForEachComponent(o, [&](Component* c) {
                if (type == PairEventType::Enter)
                    c->OnTriggerEnter(other);
                else if (type == PairEventType::Stay)
                    c->OnTriggerStay(other);
                else
                    c->OnTriggerExit(other);
            });
        } else if (type != PairEventType::Stay) {
            const Collision col = MakeCollision(p, forA);
            ForEachComponent(o, [&](Component* c) {
                if (type == PairEventType::Enter)
                    c->OnCollisionEnter(col);
                else
                    c->OnCollisionExit(col);
            });
        }
    }
}

void PhysicsWorldImpl::Dispatch() {
    // Callbacks may add colliders or remove them (which delivers their exits at once).
    for (size_t i = 0; i < events.size(); ++i) {
        // The event is copied out and the size is read again on each turn, so no reference into
        // the list is held while user code runs.
        const PairEvent e = events[i];
        Deliver(e.type, e.pair);
    }
    events.clear();
}

// A collider leaving the world (disabled, deactivated, destroyed) ends its pairs now, while it
// can still be read.
void PhysicsWorldImpl::DeliverExitsOf(Collider* c) {
    if (tearingDown) return;
    departed.clear();
    size_t w = 0;
    for (size_t r = 0; r < previous.size(); ++r) {
        if (previous[r].a == c || previous[r].b == c) {
            departed.push_back(previous[r]);
            continue;
        }
        if (w != r) previous[w] = previous[r];
        ++w;
    }
    previous.resize(w);
    if (departed.empty()) return;
    // Copied to this nesting level's list: a callback may make other colliders leave, which
    // reuses `departed` (and may add a level, moving the lists, so they are read by index).
    const size_t depth = exitDepth;
    if (exitLists.size() <= depth) exitLists.emplace_back();
    exitLists[depth].assign(departed.begin(), departed.end());
    ++exitDepth;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{exitDepth};
    for (size_t i = 0; i < exitLists[depth].size(); ++i) {
        const PairState p = exitLists[depth][i];
        Collider* other = p.a == c ? p.b : p.a;
        const ObjectId otherId = p.a == c ? p.idB : p.idA;
        if (!StillThere(other, otherId)) continue;
        if (p.trigger) {
            ForEachComponent(other->sceneObject(), [&](Component* k) { k->OnTriggerExit(c); });
        } else {
            const Collision col = MakeCollision(p, p.a == other);
            ForEachComponent(other->sceneObject(), [&](Component* k) { k->OnCollisionExit(col); });
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Ray casts.

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t layerMask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), mask(layerMask), triggers(hitTriggers) {}
    uint32_t mask;
    bool triggers;
    int childIndex = -1;
    // Here the caller's mask decides, not the layer matrix: a mask with bits 0 and 2 set finds
    // layer 2 but not layer 1. Bodies without child colliders are passed over, as there would be
    // no collider to report.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* l = static_cast<PhysicsLink*>(obj->getUserPointer());
        if (!l) return false;
        if (!((mask >> l->layer) & 1u)) return false;
        if (l->trigger && !triggers) return false;
        if (l->kind == LinkKind::Body && l->children.empty()) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        // Bullet puts the child's index in m_triangleIndex when the ray meets a compound. It is
        // recorded with each closer hit, so at the end it belongs to the nearest one.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           LayerMask mask, bool queryTriggers, RaycastHit* hit) {
    const float len = Magnitude(direction);
    // Written as negated comparisons so that NaN is rejected along with zero or negative values.
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    const Vector3 dir = direction / len;
    float distance = maxDistance;
    if (!std::isfinite(distance)) {
        // Unlimited: far enough to leave everything in the world behind.
        btVector3 lo, hi;
        impl_->broadphase.getBroadphaseAabb(lo, hi);
        float far = 0;
        // The three low bits of k pick the low or high end on each axis, which visits the eight
        // corners of the world's bounds. From the middle of a box reaching 10 each way the
        // farthest corner is about 17.3 away, so the ray becomes about 18.3 long.
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner((k & 1) ? hi.x() : lo.x(), (k & 2) ? hi.y() : lo.y(),
                                 (k & 4) ? hi.z() : lo.z());
            far = std::max(far, Distance(origin, corner));
        }
        if (impl_->links.empty()) return false;
        distance = far + 1.0f;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    RayCallback cb(from, to, mask.value, queryTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        auto* l = static_cast<PhysicsLink*>(cb.m_collisionObject->getUserPointer());
        hit->collider = impl_->ColliderOf(cb.m_collisionObject,
                                          l && l->kind == LinkKind::Body ? cb.childIndex : -1);
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = Normalized(FromBt(cb.m_hitNormalWorld));
        // The fraction refers to the ray as cast, so it is multiplied by the length actually used:
        // 0.25 of a 20 unit ray is 5.
        hit->distance = cb.m_closestHitFraction * distance;
    }
    return true;
}

}  // namespace engine
