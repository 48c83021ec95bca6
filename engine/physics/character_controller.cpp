#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/capsule_sweep.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// A surface whose normal is this near square to the motion is one being slid along, not one in
// the way (cosine of the angle). The normal of a touching contact is only this exact: any closer
// and a capsule sliding along a wall it touches meets the wall again at once and stops.
constexpr float kAlongSurface = 1e-3f;

// Closest solid hit of a capsule sweep that the controller's layer collides with, ignoring the
// controller itself and surfaces it is moving away from or along.
struct SweepCallback : CapsuleSweepResult {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ignored,
                  uint32_t layerMask)
        : CapsuleSweepResult(from, to), self(ignored), layers(layerMask), dir(to - from) {}
    const btCollisionObject* self;
    uint32_t layers;
    btVector3 dir;
    int childIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        auto* l = static_cast<PhysicsLink*>(obj->getUserPointer());
        if (!l || l->trigger) return false;
        if (l->kind == LinkKind::Body && l->children.empty()) return false;
        return (layers >> l->layer) & 1u;
    }
    bool Counts(const btVector3& n) const override {
        return n.dot(dir) < -kAlongSurface * dir.length();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!Counts(n)) return 1;
        const btScalar f = ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        // Keep the world-space normal whatever space Bullet reported it in.
        m_hitNormalWorld = n.normalized();
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};

constexpr int kSlideIterations = 4;

// What the current move can reach, gathered once for all its sweeps. Moves do not overlap (hits
// are reported after the sweeps, so a handler that moves another controller gathers anew), and
// one neighbourhood for all controllers keeps its storage from move to move.
thread_local CapsuleNeighbourhood around;

}  // namespace

void CharacterController::ReserveMoves(int objects, int triangles) {
    around.Reserve(objects, triangles);
}

namespace {
btCapsuleShape ControllerCapsule(float radius, float height, const Vector3& scale) {
    const float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float r = std::max(1e-3f, std::fabs(radius) * across);
    const float cylinder = std::max(0.0f, std::fabs(height) * std::fabs(scale.y) - 2.0f * r);
    return btCapsuleShape(r, cylinder);
}
}  // namespace

btCollisionShape* CharacterController::BuildShape(const Vector3& scale) {
    return new btCapsuleShape(ControllerCapsule(radius, height, scale));
}

bool CharacterController::ResizeShape(const Vector3& scale) {
    *static_cast<btCapsuleShape*>(shape_.get()) = ControllerCapsule(radius, height, scale);
    return true;
}

bool CharacterController::Sweep(const Vector3& from, const Vector3& delta, float& fraction,
                                Hit& hit) {
    const auto* shape = static_cast<const btCapsuleShape*>(shape_.get());
    const btVector3 a = ToBt(from), b = ToBt(from + delta);
    SweepCallback cb(a, b, object_.get(), collidingLayers_);
    around.Sweep(*shape, a, b, cb);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    hit.collider = world_->impl().ColliderOf(cb.m_hitCollisionObject, cb.childIndex);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld);
    return hit.collider != nullptr;
}

// Sweeps `length` along `dir` plus the skin width, so that surfaces closer than the skin count as
// touched; `travel` is how far the capsule may go and still keep its skin.
bool CharacterController::Probe(const Vector3& from, const Vector3& dir, float length,
                                float& travel, Hit& hit) {
    float f = 1;
    const float reach = length + skinWidth;
    if (!Sweep(from, dir * reach, f, hit)) {
        travel = length;
        return false;
    }
    travel = std::clamp(f * reach - skinWidth, 0.0f, length);
    return true;
}

void CharacterController::Record(const Hit& hit, const Vector3& centre, uint8_t& flags) {
    // Which side touched, by where the contact lies against the capsule's two cap centres.
    const auto* capsule = static_cast<const btCapsuleShape*>(shape_.get());
    const float halfCylinder = capsule->getHalfHeight();
    const float dy = hit.point.y - centre.y;
    if (dy < -halfCylinder + 1e-4f)
        flags |= kCollisionBelow;
    else if (dy > halfCylinder - 1e-4f)
        flags |= kCollisionAbove;
    else
        flags |= kCollisionSides;
    if (hitCount_ < kMaxHitsPerMove) hits_[hitCount_++] = hit;
}

Vector3 CharacterController::SlideMove(Vector3 pos, Vector3 delta, bool horizontal,
                                       uint8_t& flags) {
    const float minWalkNormalY = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const Vector3 original = delta;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float len = Magnitude(delta);
        if (len < 1e-6f) break;
        const Vector3 dir = delta / len;
        Hit hit{};
        float travel = len;
        if (!Probe(pos, dir, len, travel, hit)) {
            pos += delta;
            break;
        }
        pos += dir * travel;
        const float f = travel / len;
        Record(hit, pos, flags);
        Vector3 n = hit.normal;
        // A slope too steep to walk is a wall: slide along it without climbing.
        if (horizontal && n.y < minWalkNormalY && n.y > -0.01f) {
            n.y = 0;
            n = Normalized(n);
            if (SqrMagnitude(n) == 0) break;
        }
        Vector3 rest = delta * (1.0f - f);
        rest -= n * glm::dot(rest, n);
        // Never slide back against the requested motion (corners bounce otherwise).
        if (glm::dot(rest, original) <= 0) break;
        delta = rest;
    }
    return pos;
}

Vector3 CharacterController::MoveFrom(const Vector3& start, const Vector3& motion, bool useStep,
                                      uint8_t& flags) {
    const float minWalkNormalY = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const Vector3 horizontal(motion.x, 0, motion.z);
    const float vertical = motion.y;
    Vector3 pos = start;
    // Step up first so that low edges pass under the capsule, then back down onto them.
    float raised = 0;
    if (useStep && stepOffset > 0 && SqrMagnitude(horizontal) > 1e-12f) {
        Hit hit{};
        Probe(pos, vec::up, stepOffset, raised, hit);
        pos.y += raised;
    }
    pos = SlideMove(pos, horizontal, true, flags);
    if (vertical > 0) pos = SlideMove(pos, vec::up * vertical, false, flags);
    const float down = raised + std::max(0.0f, -vertical);
    if (down > 0) {
        Hit hit{};
        const Vector3 d = -vec::up * down;
        float travel = down;
        if (Probe(pos, -vec::up, down, travel, hit)) {
            pos += -vec::up * travel;
            const bool steep = hit.normal.y < minWalkNormalY;
            if (steep && raised > 0 && pos.y > start.y + 1e-4f) {
                // Stepping must not climb a slope too steep to walk: move again without it.
                hitCount_ = 0;
                flags = kCollisionNone;
                return MoveFrom(start, motion, false, flags);
            }
            Record(hit, pos, flags);
            // Ground too steep to stand on lets the rest of a fall slide down it.
            if (steep && vertical < 0) {
                const Vector3 rest = d * (1.0f - travel / down);
                pos = SlideMove(pos, rest - hit.normal * glm::dot(rest, hit.normal), false, flags);
            }
        } else {
            pos += d;
        }
    }
    return pos;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!world_ || !object_ || !isActiveAndEnabled()) return kCollisionNone;
    Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    const Vector3 offset = t->rotation() * (center_ * scale);
    const Vector3 start = t->position() + offset;
    collidingLayers_ = world_->impl().CollidingLayers(sceneObject()->layer());
    hitCount_ = 0;
    uint8_t flags = kCollisionNone;
    Vector3 pos = start;

    if (SqrMagnitude(motion) >= minMoveDistance * minMoveDistance) {
        // Every sweep of the move stays within reach of the start: the step up and down and
        // the rise or fall move vertically, the slides move across by no more than the motion
        // (a slide down a slope turns some of a fall sideways), each probe with the skin on top.
        // A sweep that would leave the box anyway sweeps the whole world.
        const auto* capsule = static_cast<const btCapsuleShape*>(shape_.get());
        btVector3 lo, hi;
        capsule->getAabb(btTransform(btQuaternion::getIdentity(), ToBt(start)), lo, hi);
        const float skin = 4 * std::max(0.0f, skinWidth) + 0.02f;
        const float vertical = std::fabs(motion.y);
        const float across = std::sqrt(motion.x * motion.x + motion.z * motion.z) + vertical + skin;
        const float up = vertical + std::max(0.0f, stepOffset) + skin;
        const btVector3 grow(across, up, across);
        around.Gather(world_->impl().world, lo - grow, hi + grow);
        pos = MoveFrom(start, motion, true, flags);
        t->set_position(t->position() + (pos - start));
        world_->UpdateControllerPose(this, pos);
    }
    flags_ = static_cast<CollisionFlags>(flags);
    const float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (pos - start) / dt : Vector3(0);

    // Report after the move, so that handlers see the final pose and may move again.
    const int count = hitCount_;
    if (count > 0) {
        Hit hits[kMaxHitsPerMove];
        std::copy(hits_, hits_ + count, hits);
        const ObjectId self = id();
        ControllerHit h;
        h.controller = this;
        h.moveLength = Magnitude(motion);
        h.moveDirection = Normalized(motion);
        for (int i = 0; i < count; ++i) {
            const Hit& hit = hits[i];
            h.collider = hit.collider;
            h.point = hit.point;
            h.normal = hit.normal;
            SceneObject* o = sceneObject();
            const auto& list = o->components();
            for (size_t k = 0; k < list.size(); ++k) {
                Component* c = list[k].get();
                if (c->destroyRequested()) continue;
                try {
                    c->OnControllerColliderHit(h);
                } catch (const std::exception& e) {
                    ReportComponentException(e, c);
                }
                if (Object::Resolve(self) != this || !o->activeInHierarchy()) return flags_;
            }
        }
    }
    return flags_;
}

RigidBody* ControllerHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
SceneObject* ControllerHit::sceneObject() const {
    return collider ? collider->sceneObject() : nullptr;
}
Transform* ControllerHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
