#include "engine/physics/capsule_sweep.h"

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

// The closest points of two segments, p1-q1 and p2-q2.
void ClosestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                       const btVector3& q2, btVector3& on1, btVector3& on2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) {
        // Both are points.
    } else if (a <= SIMD_EPSILON) {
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
    on1 = p1 + d1 * s;
    on2 = p2 + d2 * t;
}

// The closest points of the segment p-q and the triangle `tri`; the squared distance between
// them, zero where the segment passes through the triangle.
btScalar ClosestOnSegmentAndTriangle(const btVector3& p, const btVector3& q, const btVector3* tri,
                                     btVector3& onSegment, btVector3& onTriangle) {
    const btVector3 &a = tri[0], &b = tri[1], &c = tri[2];
    const btVector3 n = (b - a).cross(c - a);
    const btScalar dp = n.dot(p - a), dq = n.dot(q - a);
    if ((dp <= 0 && dq >= 0) || (dp >= 0 && dq <= 0)) {
        // The segment meets the triangle's plane; inside the triangle the distance is zero.
        const btScalar denom = dp - dq;
        const btVector3 x = denom != 0 ? p + (q - p) * (dp / denom) : p;
        if ((b - a).cross(x - a).dot(n) >= 0 && (c - b).cross(x - b).dot(n) >= 0 &&
            (a - c).cross(x - c).dot(n) >= 0) {
            onSegment = onTriangle = x;
            return 0;
        }
    }
    onSegment = p;
    onTriangle = ClosestOnTriangle(p, a, b, c);
    btScalar best = (onSegment - onTriangle).length2();
    const auto consider = [&](const btVector3& s, const btVector3& t) {
        const btScalar d2 = (s - t).length2();
        if (d2 < best) {
            best = d2;
            onSegment = s;
            onTriangle = t;
        }
    };
    consider(q, ClosestOnTriangle(q, a, b, c));
    const btVector3* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    for (const auto& edge : edges) {
        btVector3 s, t;
        ClosestOnSegments(p, q, *edge[0], *edge[1], s, t);
        consider(s, t);
    }
    return best;
}

btScalar SegmentTriangleDistance(const btVector3& p, const btVector3& q, const btVector3* tri) {
    btVector3 s, t;
    return btSqrt(ClosestOnSegmentAndTriangle(p, q, tri, s, t));
}

// Where along a sweep a capsule first meets one triangle, all in one space: the axis
// `axisStart`-`axisEnd` moves by `motion`, and meets the triangle where the axis comes within
// `radius` of it. The distance from the moving axis to the triangle is convex along the sweep,
// so each step by the distance over the closing speed (conservative advancement) stays short
// of the first touch, and on a face it lands on it at once. The sweep stops a millimetre short
// of the surface, as Bullet's continuous test does. `normal` points from the triangle to the
// capsule, `point` lies on the triangle.
struct TriangleHit {
    btScalar fraction;
    btVector3 normal;
    btVector3 point;
};

constexpr btScalar kTouch = 0.001f;
constexpr int kMaxAdvances = 64;

bool SweepTriangle(const btVector3& axisStart, const btVector3& axisEnd, const btVector3& motion,
                   btScalar radius, const btVector3* tri, btScalar before, TriangleHit& hit) {
    btScalar t = 0;
    for (int i = 0; i < kMaxAdvances; ++i) {
        const btVector3 shift = motion * t;
        btVector3 onAxis, onTriangle;
        const btScalar d2 = ClosestOnSegmentAndTriangle(axisStart + shift, axisEnd + shift, tri,
                                                        onAxis, onTriangle);
        // An axis that passes through the triangle has no way out of it that a distance tells;
        // Bullet's sweep reports no hit there either.
        if (d2 <= SIMD_EPSILON * SIMD_EPSILON) return false;
        const btScalar d = btSqrt(d2);
        const btVector3 n = (onAxis - onTriangle) / d;
        const btScalar gap = d - radius;
        const btScalar closing = -motion.dot(n);
        if (closing <= SIMD_EPSILON) return false;  // moving apart or along
        if (gap <= kTouch) {
            hit.fraction = t;
            hit.normal = n;
            hit.point = onTriangle;
            return true;
        }
        t += gap / closing;
        if (t > before || t > 1) return false;
    }
    return false;
}

// A triangle a mesh sweep may meet (world space), with how far the capsule must travel at least
// to meet it.
struct Candidate {
    btVector3 corners[3];
    int part;
    int index;
    btScalar gap;
};

// Reused from sweep to sweep, so that sweeping allocates nothing once they have grown.
thread_local std::vector<Candidate> candidates;
thread_local std::vector<int> byGap;

// The capsule's axis at the start of a sweep and how near a triangle must come to count.
struct SweptAxis {
    btVector3 start, end, motion;
    btScalar radius;
};

SweptAxis AxisOf(const btCapsuleShape& capsule, const btTransform& from, const btTransform& to,
                 btScalar meshMargin) {
    const btVector3 halfAxis = from.getBasis() * btVector3(0, capsule.getHalfHeight(), 0);
    return {from.getOrigin() - halfAxis, from.getOrigin() + halfAxis,
            to.getOrigin() - from.getOrigin(),
            std::max(capsule.getRadius(), capsule.getMargin()) + meshMargin};
}

void AddCandidate(const SweptAxis& axis, const btVector3* corners, int part, int index) {
    btScalar gap =
        SegmentTriangleDistance(axis.start, axis.end, corners) - axis.radius - kReachSlack;
    // A degenerate triangle has no distance; it is always tested.
    if (!(gap == gap)) gap = -BT_LARGE_FLOAT;
    candidates.push_back({{corners[0], corners[1], corners[2]}, part, index, gap});
}

// The mesh part of convexSweepTest over the candidates of one mesh object, with the same outcome
// within a millimetre: the nearest triangle hit that counts, the last in the mesh's order among
// equally near ones (as Bullet keeps each hit no farther than the one before). The candidates
// are tested nearest first, and those the capsule cannot reach before the nearest counting hit
// so far are not tested at all (a capsule moved by a fraction f of the sweep is at most f times
// the sweep's length nearer to anything).
void SweepCandidates(const SweptAxis& axis, const btCollisionObject* object,
                     CapsuleSweepResult& result) {
    if (candidates.empty()) return;
    // Each triangle keeps its place in the mesh's order; the sort is by reach, then by place.
    const std::vector<Candidate>& list = candidates;
    byGap.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) byGap[i] = static_cast<int>(i);
    std::sort(byGap.begin(), byGap.end(), [&](int a, int b) {
        return list[a].gap < list[b].gap || (list[a].gap == list[b].gap && a < b);
    });
    const btScalar length = axis.motion.length();
    btScalar nearest = result.m_closestHitFraction;
    TriangleHit best{};
    int bestOrder = -1;
    for (const int i : byGap) {
        const Candidate& c = list[i];
        if (c.gap > length * nearest) break;
        TriangleHit h;
        if (!SweepTriangle(axis.start, axis.end, axis.motion, axis.radius, c.corners, nearest, h))
            continue;
        if (!result.Counts(h.normal)) continue;
        if (h.fraction < nearest || (h.fraction == nearest && i > bestOrder)) {
            nearest = h.fraction;
            best = h;
            bestOrder = i;
        }
    }
    if (bestOrder < 0) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = list[bestOrder].part;
    info.m_triangleIndex = list[bestOrder].index;
    btCollisionWorld::LocalConvexResult r(object, &info, best.normal, best.point, best.fraction);
    result.addSingleResult(r, true);
}

// Collects a mesh's triangles, in world space, as candidates.
struct CandidateCollector : btTriangleCallback {
    CandidateCollector(const SweptAxis& swept, const btTransform& meshPose)
        : axis(swept), pose(meshPose) {}
    const SweptAxis& axis;
    const btTransform& pose;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        const btVector3 corners[3] = {pose * triangle[0], pose * triangle[1], pose * triangle[2]};
        AddCandidate(axis, corners, partId, triangleIndex);
    }
};

void SweepMesh(const btCapsuleShape& capsule, const btTransform& from, const btTransform& to,
               btCollisionObject* object, btBvhTriangleMeshShape& mesh,
               CapsuleSweepResult& result) {
    const btTransform& pose = object->getWorldTransform();
    const btTransform toMesh = pose.inverse();
    const SweptAxis axis = AxisOf(capsule, from, to, mesh.getMargin());
    candidates.clear();
    CandidateCollector collect(axis, pose);
    btVector3 boxMin, boxMax;
    capsule.getAabb(btTransform(toMesh.getBasis() * to.getBasis()), boxMin, boxMax);
    mesh.performConvexcast(&collect, toMesh * from.getOrigin(), toMesh * to.getOrigin(), boxMin,
                           boxMax);
    SweepCandidates(axis, object, result);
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

void CapsuleNeighbourhood::Reserve(int objects, int triangles) {
    entries_.reserve(static_cast<size_t>(std::max(objects, 0)));
    triangles_.reserve(static_cast<size_t>(std::max(triangles, 0)));
    candidates.reserve(static_cast<size_t>(std::max(triangles, 0)));
    byGap.reserve(static_cast<size_t>(std::max(triangles, 0)));
}

void CapsuleNeighbourhood::Gather(btCollisionWorld& world, const btVector3& boxMin,
                                  const btVector3& boxMax) {
    entries_.clear();
    triangles_.clear();
    world_ = &world;
    boxMin_ = boxMin;
    boxMax_ = boxMax;
    struct Objects : btBroadphaseAabbCallback {
        std::vector<Entry>* entries;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            entries->push_back({object, 0, 0});
            return true;
        }
    } objects;
    objects.entries = &entries_;
    world.getBroadphase()->aabbTest(boxMin, boxMax, objects);
    // Each mesh's triangles in the box, in world space with their bounds, in the mesh's order.
    struct Triangles : btTriangleCallback {
        std::vector<Triangle>* out;
        const btTransform* pose;
        void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
            Triangle t;
            for (int k = 0; k < 3; ++k) t.corners[k] = *pose * triangle[k];
            t.lo = t.corners[0];
            t.hi = t.corners[0];
            for (int k = 1; k < 3; ++k) {
                t.lo.setMin(t.corners[k]);
                t.hi.setMax(t.corners[k]);
            }
            t.part = partId;
            t.index = triangleIndex;
            out->push_back(t);
        }
    } collect;
    collect.out = &triangles_;
    for (Entry& e : entries_) {
        btCollisionShape* shape = e.object->getCollisionShape();
        if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
        // The box in the mesh's space: the mesh's tree is asked for what lies in it.
        const btTransform& pose = e.object->getWorldTransform();
        btVector3 lo, hi;
        btTransformAabb(boxMin, boxMax, 0, pose.inverse(), lo, hi);
        collect.pose = &pose;
        e.first = static_cast<int>(triangles_.size());
        static_cast<btBvhTriangleMeshShape*>(shape)->processAllTriangles(&collect, lo, hi);
        e.count = static_cast<int>(triangles_.size()) - e.first;
        e.mesh = true;
    }
}

void CapsuleNeighbourhood::Sweep(const btCapsuleShape& capsule, const btVector3& from,
                                 const btVector3& to, CapsuleSweepResult& result) const {
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), to);
    // What the sweep passes through: the capsule's box at both ends.
    btVector3 lo, hi, endLo, endHi;
    capsule.getAabb(start, lo, hi);
    capsule.getAabb(end, endLo, endHi);
    lo.setMin(endLo);
    hi.setMax(endHi);
    if (!world_) return;
    for (int k = 0; k < 3; ++k)
        if (lo[k] < boxMin_[k] + kReachSlack || hi[k] > boxMax_[k] - kReachSlack) {
            SweepCapsule(*world_, capsule, from, to, result);
            return;
        }
    for (const Entry& e : entries_) {
        // Nothing is nearer than a hit at the very start.
        if (result.m_closestHitFraction == 0) return;
        btCollisionObject* object = e.object;
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy || !TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        if (!result.needsCollision(proxy)) continue;
        btCollisionShape* shape = object->getCollisionShape();
        if (!e.mesh) {
            btCollisionWorld::objectQuerySingle(&capsule, start, end, object, shape,
                                                object->getWorldTransform(), result, 0);
            continue;
        }
        const SweptAxis axis = AxisOf(capsule, start, end, shape->getMargin());
        // The triangles whose bounds the capsule's path overlaps, as the mesh's tree would give
        // them for this sweep.
        const btVector3 reachLo = lo - btVector3(1, 1, 1) * shape->getMargin();
        const btVector3 reachHi = hi + btVector3(1, 1, 1) * shape->getMargin();
        candidates.clear();
        for (int i = e.first; i < e.first + e.count; ++i) {
            const Triangle& t = triangles_[i];
            if (!TestAabbAgainstAabb2(reachLo, reachHi, t.lo, t.hi)) continue;
            AddCandidate(axis, t.corners, t.part, t.index);
        }
        SweepCandidates(axis, object, result);
    }
}

}  // namespace engine
