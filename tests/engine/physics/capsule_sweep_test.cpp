// The controller's capsule sweep leaves triangles out of a mesh sweep; it must still find exactly
// the hit Bullet's own sweep finds: same fraction, point, normal and triangle, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/capsule_sweep.h"

namespace engine {
namespace {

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
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 from(across(rng), height(rng), across(rng));
        const btVector3 delta =
            i % 4 < 3 ? kinds[i % 4] : btVector3(step(rng), step(rng), step(rng)) * (i % 3 + 0.5f);
        const btVector3 to = from + delta;
        Recorder bullet(from, to), ours(from, to);
        world_.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), bullet, 0);
        SweepCapsule(world_, capsule, from, to, ours);
        ASSERT_EQ(bullet.hasHit(), ours.hasHit()) << i;
        if (!bullet.hasHit()) continue;
        ++hits;
        EXPECT_EQ(bullet.m_closestHitFraction, ours.m_closestHitFraction) << i;
        EXPECT_EQ(bullet.m_hitCollisionObject, ours.m_hitCollisionObject) << i;
        EXPECT_EQ(bullet.triangle, ours.triangle) << i;
        EXPECT_EQ(bullet.m_hitPointWorld, ours.m_hitPointWorld) << i;
        EXPECT_EQ(bullet.m_hitNormalWorld, ours.m_hitNormalWorld) << i;
    }
    // Most sweeps meet the ground or the box, so the comparison is not of empty results.
    EXPECT_GT(hits, 1000);
}

}  // namespace
}  // namespace engine
