#include <cmath>
#include <functional>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// A strip of track along +z, `width` wide, its height given per z.
MeshCollider* Track(float length, float width, const std::function<float(float)>& height,
                    float step = 1.0f) {
    SceneObject* o = SceneObject::Create("Track");
    std::vector<Vector3> v;
    std::vector<int> t;
    const int rows = static_cast<int>(length / step) + 1;
    for (int i = 0; i < rows; ++i) {
        const float z = i * step;
        v.push_back({-width / 2, height(z), z});
        v.push_back({width / 2, height(z), z});
        if (i > 0) {
            const int a = 2 * (i - 1), b = a + 1, c = a + 2, d = a + 3;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
    }
    auto* m = o->AddComponent<MeshCollider>();
    m->SetMesh(std::move(v), std::move(t));
    return m;
}

// Drives a controller like a rider: forward at `speed`, then its own gravity approaching g.
struct Rider {
    CharacterController* c;
    float vy = 0;
    void Frame(const Vector3& forward, float speed, float dt = 0.02f) {
        c->Move(forward * speed * dt);
        if (!c->isGrounded()) {
            const float g = -9.81f;
            vy += g * dt * (1 - vy / g) * 5;
            vy = std::clamp(vy, g, -g);
        }
        c->Move(vec::up * vy * 2.0f * dt);
    }
};

TEST_F(PhysicsTest, ControllerRidesDownARampTrackGrounded) {
    // Flat for 10 m, down 6 m over 30 m (about 11 degrees), flat again.
    Track(60, 8, [](float z) {
        if (z < 10) return 0.0f;
        if (z < 40) return -(z - 10) * 0.2f;
        return -6.0f;
    });
    CharacterController* c = Controller("Rider", {0, 1.2f, 1});
    Rider r{c};
    for (int i = 0; i < 20; ++i) {
        r.Frame(vec::forward, 0);
        rt->Frame();
    }
    ASSERT_TRUE(c->isGrounded());
    int airborne = 0;
    for (int i = 0; i < 300 && c->transform()->position().z < 55; ++i) {
        r.Frame(vec::forward, 12);
        rt->Frame();
        if (!c->isGrounded()) ++airborne;
    }
    EXPECT_EQ(airborne, 0);
    const Vector3 p = c->transform()->position();
    EXPECT_GT(p.z, 50);
    // Standing on the lower flat: capsule bottom just above it.
    EXPECT_NEAR(p.y, -6.0f + 1.0f, 0.15f);
}

TEST_F(PhysicsTest, ControllerSlidesAlongAWallWithoutPassingIt) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    // A wall at x = 2, running along z.
    Box("Wall", {2.5f, 2, 0}, {1, 4, 40});
    CharacterController* c = Controller("Rider", {0, 1.05f, 0});
    std::vector<Collider*> hits;
    auto* rec = c->sceneObject()->AddComponent<EventRecorder>();
    // Into the wall at 45 degrees.
    const Vector3 dir = Normalized(Vector3(1, 0, 1));
    for (int i = 0; i < 100; ++i) {
        c->Move(dir * 0.1f + Vector3(0, -0.05f, 0));
        rt->Frame();
        ASSERT_LE(c->transform()->position().x, 2.0f - 0.5f + 1e-3f);
    }
    const Vector3 p = c->transform()->position();
    EXPECT_GT(p.z, 6.5f);  // kept sliding along the wall: 100 · 0.1 · cos 45°
    EXPECT_NEAR(p.x, 1.5f - c->skinWidth, 0.1f);
    EXPECT_TRUE(c->isGrounded());
    bool sawWall = false;
    for (Collider* h : rec->controllerHits)
        if (h && h->sceneObject()->name() == "Wall") sawWall = true;
    EXPECT_TRUE(sawWall);
    EXPECT_EQ(hits.size(), 0u);
}

TEST_F(PhysicsTest, ControllerFallsOffAnEdgeAndLands) {
    Box("Ledge", {0, -0.5f, 0}, {6, 1, 6});     // top at 0, ends at z = 3
    Box("Below", {0, -10.5f, 0}, {40, 1, 40});  // top at -10
    CharacterController* c = Controller("Rider", {0, 1.05f, 0});
    Rider r{c};
    bool leftGround = false, landed = false;
    float lowest = 1e9f;
    for (int i = 0; i < 300; ++i) {
        r.Frame(vec::forward, c->transform()->position().z < 5 ? 5.0f : 0.0f);
        rt->Frame();
        if (!c->isGrounded() && c->transform()->position().z > 3) leftGround = true;
        lowest = std::min(lowest, c->transform()->position().y);
        if (leftGround && c->isGrounded()) {
            landed = true;
            break;
        }
    }
    EXPECT_TRUE(leftGround);
    ASSERT_TRUE(landed);
    EXPECT_NEAR(c->transform()->position().y, -10 + 1.0f, 0.15f);
    EXPECT_GT(lowest, -10 + 0.5f);  // never sank into the ground
}

struct ClimbCase {
    const char* name;
    float stepHeight;    // a box step of this height in the way (0: none)
    float slopeDegrees;  // or a ramp of this angle (0: none)
    bool climbs;
};

TEST_F(PhysicsTest, StepOffsetAndSlopeLimitDecideWhatCanBeClimbed) {
    const ClimbCase cases[] = {
        {"low step", 0.2f, 0, true},
        {"high step", 0.6f, 0, false},
        {"gentle slope", 0, 30, true},
        {"steep slope", 0, 60, false},
    };
    for (const ClimbCase& k : cases) {
        SCOPED_TRACE(k.name);
        rt.reset();
        rt = std::make_unique<Runtime>(StepConfig());
        rt->CreateScene("climb");
        Box("Ground", {0, -0.5f, 0}, {20, 1, 40});
        if (k.stepHeight > 0) Box("Step", {0, k.stepHeight / 2, 6}, {20, k.stepHeight, 8});
        if (k.slopeDegrees > 0) {
            SceneObject* ramp = Box("Ramp", {0, 0, 6}, {20, 0.2f, 8});
            ramp->transform()->set_rotation(Euler(-k.slopeDegrees, 0, 0));
        }
        CharacterController* c = Controller("Rider", {0, 1.05f, 0});
        c->stepOffset = 0.3f;
        c->slopeLimit = 45;
        Rider r{c};
        float rise = 0;
        for (int i = 0; i < 100; ++i) {
            r.Frame(vec::forward, 4);
            rt->Frame();
            rise = std::max(rise, c->transform()->position().y - 1.05f);
        }
        if (k.climbs)
            EXPECT_GT(rise, 0.15f);
        else
            EXPECT_LT(rise, 0.05f);
    }
}

TEST_F(PhysicsTest, ControllerHittingAnotherControllerReportsIt) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    CharacterController* a = Controller("A", {0, 1.05f, 0});
    CharacterController* b = Controller("B", {0, 1.05f, 3});
    auto* rec = a->sceneObject()->AddComponent<EventRecorder>();
    for (int i = 0; i < 40; ++i) {
        a->Move(Vector3(0, -0.01f, 0.1f));
        rt->Frame();
    }
    bool hitB = false;
    for (Collider* h : rec->controllerHits) hitB |= h == b;
    EXPECT_TRUE(hitB);
    // Stopped at the other capsule, a skin width apart.
    EXPECT_LT(a->transform()->position().z, 3 - 1.0f + 1e-3f);
    EXPECT_GT(a->transform()->position().z, 3 - 1.0f - 0.2f);
    // A disabled controller is no longer there to hit, and does not move.
    b->set_enabled(false);
    const Vector3 before = b->transform()->position();
    b->Move(Vector3(0, 0, 1));
    EXPECT_EQ(b->transform()->position(), before);
    for (int i = 0; i < 20; ++i) {
        a->Move(Vector3(0, -0.01f, 0.1f));
        rt->Frame();
    }
    EXPECT_GT(a->transform()->position().z, 3.5f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Two rigid bodies on one object (content can say so) share its colliders: rebuilding the second
// must not free shapes the first still holds, or a controller's sweep against the object calls
// into a freed shape.
TEST_F(PhysicsTest, ASecondRigidBodyOnAnObjectLeavesTheSweptShapesWhole) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* crate = Box("Crate", {0, 0.5f, 3}, {1, 1, 1});
    auto* first = crate->AddComponent<RigidBody>();
    first->set_isKinematic(true);
    auto* second = crate->AddComponent<RigidBody>();
    second->set_isKinematic(true);
    crate->GetComponent<BoxCollider>()->Refresh();
    CharacterController* c = Controller("Rider", {0, 1.05f, 0});
    for (int i = 0; i < 40; ++i) {
        c->Move(Vector3(0, -0.01f, 0.1f));
        rt->Frame();
    }
    // The crate stops the rider, a skin width short of it.
    EXPECT_LT(c->transform()->position().z, 3 - 1.0f + 1e-3f);
    EXPECT_GT(c->transform()->position().z, 1.0f);
}

}  // namespace
}  // namespace physics_test
