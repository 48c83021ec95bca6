#include "engine/physics/capsule_sweep.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Slack on every distance bound: Bullet's continuous test stops within a millimetre of a surface
// and its distances are only float exact, so a triangle is left out only when it is clearly out
// of reach.
constexpr btScalar kReachSlack = 0.01f;

btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    // Voronoi regions of the triangle, vertices and edges first.
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length2();
    if (a <= SIMD_EPSILON) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Distance between the segment p-q and the triangle a-b-c.
btScalar SegmentTriangleDistance(const btVector3& p, const btVector3& q, const btVector3* tri) {
    const btVector3 &a = tri[0], &b = tri[1], &c = tri[2];
    const btVector3 n = (b - a).cross(c - a);
    const btScalar dp = n.dot(p - a), dq = n.dot(q - a);
    if ((dp <= 0 && dq >= 0) || (dp >= 0 && dq <= 0)) {
        // The segment meets the triangle's plane; inside the triangle the distance is zero.
        const btScalar denom = dp - dq;
        const btVector3 x = denom != 0 ? p + (q - p) * (dp / denom) : p;
        if ((b - a).cross(x - a).dot(n) >= 0 && (c - b).cross(x - b).dot(n) >= 0 &&
            (a - c).cross(x - c).dot(n) >= 0)
            return 0;
    }
    btScalar best = (p - ClosestOnTriangle(p, a, b, c)).length2();
    best = std::min(best, (q - ClosestOnTriangle(q, a, b, c)).length2());
    best = std::min(best, SegmentSegmentDistance2(p, q, a, b));
    best = std::min(best, SegmentSegmentDistance2(p, q, b, c));
    best = std::min(best, SegmentSegmentDistance2(p, q, c, a));
    return btSqrt(best);
}

// A triangle a mesh sweep may meet, with how far the capsule must travel at least to meet it.
struct Candidate {
    btVector3 corners[3];
    int part;
    int index;
    btScalar gap;
};

// A hit of one triangle, and where the triangle came in the mesh's own order.
struct TriangleHit {
    btVector3 normal;
    btVector3 point;
    btScalar fraction;
    int part;
    int index;
    int order;
};

// Both reused from sweep to sweep, so that sweeping allocates nothing once they have grown.
thread_local std::vector<Candidate> candidates;
thread_local std::vector<TriangleHit> triangleHits;

struct CandidateCollector : btTriangleCallback {
    CandidateCollector(const btVector3& start, const btVector3& end, btScalar within)
        : axisStart(start), axisEnd(end), reach(within) {}
    btVector3 axisStart, axisEnd;  // the capsule's axis at the start, in the mesh's space
    btScalar reach;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        btScalar gap = SegmentTriangleDistance(axisStart, axisEnd, triangle) - reach;
        // A degenerate triangle has no distance; it is always tested.
        if (!(gap == gap)) gap = -BT_LARGE_FLOAT;
        candidates.push_back({{triangle[0], triangle[1], triangle[2]}, partId, triangleIndex, gap});
    }
};

// Bullet's test of one triangle, with its hit kept instead of reported.
struct TriangleTest : btTriangleConvexcastCallback {
    using btTriangleConvexcastCallback::btTriangleConvexcastCallback;
    int order = 0;
    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction,
                       int partId, int triangleIndex) override {
        triangleHits.push_back({normal, point, fraction, partId, triangleIndex, order});
        return fraction;
    }
};

// The mesh part of convexSweepTest, with the same outcome: Bullet tests every candidate
// triangle and reports the hits in the mesh's order, the result keeping the last of the nearest
// that count. Here the candidates are tested nearest first, those the capsule cannot reach
// before the nearest counting hit so far are not tested at all (a capsule moved by a fraction f
// of the sweep is at most f times the sweep's length nearer to anything), and the hits found are
// reported in the mesh's order.
void SweepMesh(const btCapsuleShape& capsule, const btTransform& from, const btTransform& to,
               btCollisionObject* object, btBvhTriangleMeshShape& mesh,
               CapsuleSweepResult& result) {
    const btTransform& pose = object->getWorldTransform();
    const btTransform toMesh = pose.inverse();
    const btVector3 fromLocal = toMesh * from.getOrigin();
    const btVector3 toLocal = toMesh * to.getOrigin();
    const btVector3 halfAxis =
        toMesh.getBasis() * (from.getBasis() * btVector3(0, capsule.getHalfHeight(), 0));
    const btScalar reach =
        std::max(capsule.getRadius(), capsule.getMargin()) + mesh.getMargin() + kReachSlack;
    candidates.clear();
    CandidateCollector collect(fromLocal - halfAxis, fromLocal + halfAxis, reach);
    btVector3 boxMin, boxMax;
    capsule.getAabb(btTransform(toMesh.getBasis() * to.getBasis()), boxMin, boxMax);
    mesh.performConvexcast(&collect, fromLocal, toLocal, boxMin, boxMax);
    if (candidates.empty()) return;

    // Each triangle keeps its place in the mesh's order; the sort is by reach, then by place.
    std::vector<Candidate>& list = candidates;
    thread_local std::vector<int> byGap;
    byGap.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) byGap[i] = static_cast<int>(i);
    std::sort(byGap.begin(), byGap.end(), [&](int a, int b) {
        return list[a].gap < list[b].gap || (list[a].gap == list[b].gap && a < b);
    });

    const btScalar length = (to.getOrigin() - from.getOrigin()).length();
    const btScalar start = result.m_closestHitFraction;
    btScalar nearest = start;
    triangleHits.clear();
    TriangleTest test(&capsule, from, to, pose, mesh.getMargin());
    test.m_hitFraction = start;
    test.m_allowedPenetration = 0;
    for (const int i : byGap) {
        Candidate& c = list[i];
        if (c.gap > length * nearest) break;
        const size_t before = triangleHits.size();
        test.order = i;
        test.btTriangleConvexcastCallback::processTriangle(c.corners, c.part, c.index);
        for (size_t k = before; k < triangleHits.size(); ++k)
            if (result.Counts(triangleHits[k].normal))
                nearest = std::min(nearest, triangleHits[k].fraction);
    }
    std::sort(triangleHits.begin(), triangleHits.end(),
              [](const TriangleHit& a, const TriangleHit& b) { return a.order < b.order; });
    for (const TriangleHit& h : triangleHits) {
        if (h.fraction > result.m_closestHitFraction) continue;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = h.part;
        info.m_triangleIndex = h.index;
        btCollisionWorld::LocalConvexResult r(object, &info, h.normal, h.point, h.fraction);
        result.addSingleResult(r, true);
    }
}

struct BroadphaseSweep : btBroadphaseRayCallback {
    BroadphaseSweep(btCollisionWorld& sweptWorld, const btCapsuleShape& sweptCapsule,
                    const btTransform& start, const btTransform& end, CapsuleSweepResult& hits)
        : world(sweptWorld), capsule(sweptCapsule), from(start), to(end), result(hits) {
        const btVector3 delta = end.getOrigin() - start.getOrigin();
        const btVector3 dir = delta.fuzzyZero() ? btVector3(0, 0, 0) : delta.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(delta);
    }

    btCollisionWorld& world;
    const btCapsuleShape& capsule;
    const btTransform& from;
    const btTransform& to;
    CapsuleSweepResult& result;

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing is nearer than a hit at the very start.
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            btCollisionWorld::objectQuerySingle(&capsule, from, to, object, shape, pose, result, 0);
            return true;
        }
        SweepMesh(capsule, from, to, object, *static_cast<btBvhTriangleMeshShape*>(shape), result);
        return true;
    }
};

}  // namespace

void SweepCapsule(btCollisionWorld& world, const btCapsuleShape& capsule, const btVector3& from,
                  const btVector3& to, CapsuleSweepResult& result) {
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), to);
    // The broadphase box of the cast shape, as convexSweepTest computes it.
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(start, end, 1, linear, angular);
    btTransform rotation;
    rotation.setIdentity();
    rotation.setRotation(start.getRotation());
    btVector3 boxMin, boxMax;
    capsule.calculateTemporalAabb(rotation, btVector3(0, 0, 0), angular, 1, boxMin, boxMax);
    BroadphaseSweep sweep(world, capsule, start, end, result);
    world.getBroadphase()->rayTest(from, to, sweep, boxMin, boxMax);
}

}  // namespace engine
