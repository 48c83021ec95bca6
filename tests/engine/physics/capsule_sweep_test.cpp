// The controller's capsule sweep works out mesh hits in closed form and leaves out triangles it
// cannot reach; it must still find the hit Bullet's own sweep finds: the same object, and the same
// stop, point and normal within a few millimetres (the controller keeps a skin of centimetres).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/capsule_sweep.h"

namespace engine {
namespace {

btVector3 Normalised(const btVector3& v) {
    return v.normalized();
}

struct Recorder : CapsuleSweepResult {
    Recorder(const btVector3& from, const btVector3& to) : CapsuleSweepResult(from, to) {}
    int triangle = -1;
    btVector3 dir = m_convexToWorld - m_convexFromWorld;
    // Like the controller: surfaces moved along or away from do not count.
    bool Counts(const btVector3& n) const override { return n.dot(dir) < -1e-3f * dir.length(); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
        if (!Counts(r.m_hitNormalLocal)) return 1;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, worldNormal);
    }
};

// A bumpy grid of small triangles with a box standing on it, like a track and its props.
class CapsuleSweepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        constexpr int n = 24;
        constexpr float cell = 0.35f;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) {
                const float h = 0.3f * std::sin(x * 0.7f) * std::cos(z * 0.5f) + 0.05f * (x % 3);
                vertices_.insert(vertices_.end(), {x * cell, h, z * cell});
            }
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
                indices_.insert(indices_.end(), {a, c, b, b, c, d});
            }
        mesh_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices_.size() / 3), indices_.data(), 3 * sizeof(int),
            static_cast<int>(vertices_.size() / 3), vertices_.data(), 3 * sizeof(float));
        meshShape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true, true);
        ground_.setCollisionShape(meshShape_.get());
        // A turned, moved mesh, so that the mesh's own space is not the world's.
        ground_.setWorldTransform(
            btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(-3, 0.2f, -2)));
        world_.addCollisionObject(&ground_);
        box_.setCollisionShape(&boxShape_);
        box_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1, 0.5f, 2)));
        world_.addCollisionObject(&box_);
        world_.updateAabbs();
    }

    std::vector<float> vertices_;
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape_;
    btBoxShape boxShape_{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground_, box_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
};

TEST_F(CapsuleSweepTest, FindsTheSameHitAsBulletsSweep) {
    const btCapsuleShape capsule(0.5f, 1.0f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-1.5f, 5.5f), height(0.6f, 2.5f), step(-1, 1);
    // Resting and falling sweeps straight down and up (the controller's ground snap and step),
    // and sweeps every way, short and long.
    const btVector3 kinds[] = {{0, -0.4f, 0}, {0, 0.38f, 0}, {0, -3, 0}};
    constexpr float kStopTolerance = 0.005f, kPointTolerance = 0.02f;
    int hits = 0, meshHits = 0, grazes = 0, otherTouch = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 from(across(rng), height(rng), across(rng));
        const btVector3 delta =
            i % 4 < 3 ? kinds[i % 4] : btVector3(step(rng), step(rng), step(rng)) * (i % 3 + 0.5f);
        const btVector3 to = from + delta;
        Recorder bullet(from, to), ours(from, to);
        world_.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), bullet, 0);
        SweepCapsule(world_, capsule, from, to, ours);
        // The same sweep through what was gathered around its start, as a controller's move
        // gathers it once for all its sweeps, gives the very same hit.
        Recorder gathered(from, to);
        CapsuleNeighbourhood around;
        btVector3 lo, hi;
        capsule.getAabb(btTransform(btQuaternion::getIdentity(), from), lo, hi);
        const btVector3 reach(1, 1, 1);
        around.Gather(world_, lo - reach * (delta.length() + 0.1f),
                      hi + reach * (delta.length() + 0.1f));
        around.Sweep(capsule, from, to, gathered);
        ASSERT_EQ(gathered.hasHit(), ours.hasHit()) << i;
        if (ours.hasHit()) {
            EXPECT_EQ(gathered.m_closestHitFraction, ours.m_closestHitFraction) << i;
            EXPECT_EQ(gathered.m_hitCollisionObject, ours.m_hitCollisionObject) << i;
            EXPECT_EQ(gathered.m_hitPointWorld, ours.m_hitPointWorld) << i;
            EXPECT_EQ(gathered.triangle, ours.triangle) << i;
        }
        const float length = delta.length();
        if (bullet.hasHit() != ours.hasHit()) {
            // A graze, the capsule passing within a millimetre or so, may be told either way.
            ++grazes;
            continue;
        }
        if (!bullet.hasHit()) continue;
        ++hits;
        EXPECT_NEAR(bullet.m_closestHitFraction * length, ours.m_closestHitFraction * length,
                    kStopTolerance)
            << i;
        EXPECT_EQ(bullet.m_hitCollisionObject, ours.m_hitCollisionObject) << i;
        if (bullet.m_hitCollisionObject != &ground_) continue;
        ++meshHits;
        const bool sameContact =
            (bullet.m_hitPointWorld - ours.m_hitPointWorld).length() < kPointTolerance &&
            bullet.m_hitNormalWorld.dot(ours.m_hitNormalWorld) > 0.99f;
        // A capsule that touches several triangles at once (most often where it starts out
        // resting on them) may be stopped by any of them: which one Bullet names turns on its
        // distances' last millimetre.
        if (!sameContact) ++otherTouch;
    }
    // Most sweeps meet the ground or the box, so the comparison is not of empty results.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(meshHits, 800);
    EXPECT_LT(grazes, 10);
    EXPECT_LT(otherTouch, meshHits / 50);
}

// Sweeps whose first touch is known exactly: onto a face, into a wall, across an edge, and
// none at all when moving away from or along what the capsule touches. The capsule is 2 long
// with a radius of 0.5, so its bottom is 1 below its centre.
TEST_F(CapsuleSweepTest, StopsWhereTheCapsuleFirstTouches) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<float> v = {
        -10, 0,  -10, 10, 0,  -10, 0,  0, 10,  // floor at y = 0
        4,   -5, -5,  4,  -5, 5,   4,  5, 0,   // wall at x = 4, facing -x
        -4,  2,  -5,  -4, 2,  5,   -8, 2, 0};  // ledge, its edge at x = -4, y = 2
    std::vector<int> idx = {0, 2, 1, 3, 4, 5, 6, 7, 8};
    btTriangleIndexVertexArray array(3, idx.data(), 3 * sizeof(int), 9, v.data(),
                                     3 * sizeof(float));
    btBvhTriangleMeshShape shape(&array, true, true);
    btCollisionObject mesh;
    mesh.setCollisionShape(&shape);
    world.addCollisionObject(&mesh);
    world.updateAabbs();
    const btCapsuleShape capsule(0.5f, 1.0f);
    struct Case {
        const char* what;
        btVector3 from, delta;
        bool hit;
        float travel;  // to the touch
        btVector3 normal;
    };
    const Case cases[] = {
        {"onto the floor", {0, 3, 0}, {0, -3, 0}, true, 2, {0, 1, 0}},
        {"into the wall", {0, 2, 0}, {5, 0, 0}, true, 3.5f, {-1, 0, 0}},
        {"down onto the ledge's edge",
         {-3.8f, 4, 0},
         {0, -2, 0},
         true,
         1.5f - std::sqrt(0.25f - 0.04f),
         Normalised({0.2f, std::sqrt(0.25f - 0.04f), 0})},
        {"up off the floor it rests on", {0, 1, 0}, {0, 0.5f, 0}, false, 0, {}},
        {"along the floor it rests on", {0, 1, 0}, {2, 0, 0}, false, 0, {}},
    };
    for (const Case& c : cases) {
        const btVector3 to = c.from + c.delta;
        Recorder bullet(c.from, to), ours(c.from, to);
        world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), c.from),
                              btTransform(btQuaternion::getIdentity(), to), bullet, 0);
        SweepCapsule(world, capsule, c.from, to, ours);
        EXPECT_EQ(ours.hasHit(), c.hit) << c.what;
        EXPECT_EQ(bullet.hasHit(), c.hit) << c.what;
        if (!c.hit || !ours.hasHit()) continue;
        EXPECT_NEAR(ours.m_closestHitFraction * c.delta.length(), c.travel, 0.002f) << c.what;
        EXPECT_NEAR(bullet.m_closestHitFraction * c.delta.length(), c.travel, 0.005f) << c.what;
        EXPECT_GT(ours.m_hitNormalWorld.dot(c.normal), 0.999f) << c.what;
    }
    world.removeCollisionObject(&mesh);
}

}  // namespace
}  // namespace engine
