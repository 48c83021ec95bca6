/*
 * Runs the physics world and compares what happens with figures worked out by hand: ray distances,
 * trigger and collision callbacks, forces, layers, scaling and joints. The usual pattern is to
 * build objects, let frames pass, then read transforms, bodies or the counts an event recorder has
 * kept. A frame advances the simulation by 0.02 s, and many expected numbers rest on that. The
 * determinism test instead builds a complete runtime for each run and compares the resulting poses
 * byte by byte. Checks of the small mask, bounds and joint helpers come last.
 */
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/physics/physics_ext.h"
#include "engine/physics/physics_settings.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, RaycastSeesOnlyItsMaskLayersAndTriggersOnRequest) {
    // The boxes are 1 deep, so a ray from the origin along +z meets their front faces at 4.5
    // (Near), 9.5 (Far) and 1.5 (Volume).
    Box("Near", {0, 0, 5}, {2, 2, 1}, 3);
    Box("Far", {0, 0, 10}, {2, 2, 1}, 5);
    Box("Volume", {0, 0, 2}, {2, 2, 1}, 5, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::forward, 100, LayerMask{1u << 3}, false, &hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // On this mask the ray has to pass Volume, a trigger that was not asked for, and Near, which
    // is on another layer. With triggers allowed, Volume at 1.5 comes before Far at 9.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::forward, 100, LayerMask{1u << 5}, false, &hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Far");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, vec::forward, 100, LayerMask{1u << 5}, true, &hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Volume");
    // Too short, nothing on the mask, or unlimited.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec::forward, 9, LayerMask{1u << 5}, false, &hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec::forward, 100, LayerMask{1u << 7}, true, &hit));
    // This overload takes no length. From z = -5000 to Far's face at 9.5 is 5009.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5000}, vec::forward, LayerMask{1u << 5}, false, &hit));
    EXPECT_NEAR(hit.distance, 5009.5f, 0.05f);
    // A zero direction gives no hit, even with every layer and triggers allowed.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3(0), 100, LayerMask::All(), true, &hit));
}

TEST_F(PhysicsTest, ControllerPassingThroughABoxGetsTriggerEnterStayExit) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 40});
    SceneObject* volume = Box("Volume", {0, 1, 10}, {4, 2, 2}, 0, true);
    auto* inVolume = volume->AddComponent<EventRecorder>();
    CharacterController* c = Controller("Rider", {0, 1.05f, 0});
    auto* inRider = c->sceneObject()->AddComponent<EventRecorder>();
    int stepsInside = 0;
    for (int i = 0; i < 100; ++i) {
        c->Move(Vector3(0, -0.01f, 0.2f));  // 10 m/s
        rt->Frame();
        const float z = c->transform()->position().z;
        // The volume spans z from 9 to 11 and the capsule's radius is 0.5, so they overlap while
        // the centre is between 8.5 and 11.5. At 0.2 per step that is about 15 steps, hence about
        // 14 stays.
        if (z + 0.5f > 9 && z - 0.5f < 11) ++stepsInside;
    }
    // Both sides of the overlap get the same callbacks, and a trigger overlap is not counted as a
    // collision.
    for (EventRecorder* r : {inVolume, inRider}) {
        EXPECT_EQ(r->triggerEnter, 1);
        EXPECT_EQ(r->triggerExit, 1);
        // Stay on every step after the entering one while overlapping (within a step of slack).
        EXPECT_NEAR(r->triggerStay, stepsInside - 1, 1);
        EXPECT_EQ(r->collisionEnter, 0);
    }
    // Each side is told of the other's collider. The controller is a collider itself, so it is
    // what the volume sees.
    EXPECT_EQ(inVolume->lastOther, c);
    EXPECT_EQ(inRider->lastOther, volume->GetComponent<Collider>());
}

TEST_F(PhysicsTest, LeavingAVolumeByDeactivationOrDestructionGivesTheExit) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        SceneObject* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, 0, true);
        auto* rec = volume->AddComponent<EventRecorder>();
        CharacterController* c = Controller("Rider", {0, 0, 0});
        Frames(3);
        ASSERT_EQ(rec->triggerEnter, 1);
        if (destroy)
            Object::Destroy(c->sceneObject());
        else
            c->sceneObject()->SetActive(false);
        // No frame has run since the rider left: the exit has to arrive within the call that
        // removes it. The frames that follow must not deliver it a second time.
        EXPECT_EQ(rec->triggerExit, 1);
        Frames(3);
        EXPECT_EQ(rec->triggerExit, 1);
        EXPECT_EQ(rec->triggerEnter, 1);
        // The volume goes before the next pass, which builds another in the same place.
        Object::Destroy(volume);
        Frames(1);
    }
}

// An exit's callback that makes another collider leave: the nested exits are delivered in full,
// and then the rest of the first collider's.
struct DeactivateOnExit : EventRecorder {
    Collider* trigger = nullptr;
    SceneObject* victim = nullptr;
    // Colliders in the order their exits arrived. Each is added before the victim is deactivated,
    // so nested exits come after the one that caused them.
    std::vector<Collider*> exited;
    void OnTriggerExit(Collider* c) override {
        EventRecorder::OnTriggerExit(c);
        exited.push_back(c);
        // The victim is cleared before it is deactivated, because SetActive calls back into this
        // method for the victim's own exit. At most one object is deactivated this way.
        if (c == trigger && victim) std::exchange(victim, nullptr)->SetActive(false);
    }
};

TEST_F(PhysicsTest, AnExitThatRemovesAnotherColliderGivesEveryExitOnce) {
    SceneObject* first = Box("First", {0, 0, 0}, {6, 6, 6}, 0, true);
    SceneObject* second = Box("Second", {0, 0, 0}, {6, 6, 6}, 0, true);
    auto* onFirst = first->AddComponent<DeactivateOnExit>();
    auto* onSecond = second->AddComponent<DeactivateOnExit>();
    CharacterController* a = Controller("A", {-1, 0, 0});
    CharacterController* b = Controller("B", {1, 0, 0});
    onFirst->trigger = a;
    onFirst->victim = b->sceneObject();
    Frames(3);
    // The two volumes overlap each other as well, but the count of two comes from the controllers
    // alone.
    ASSERT_EQ(onFirst->triggerEnter, 2);
    ASSERT_EQ(onSecond->triggerEnter, 2);
    a->sceneObject()->SetActive(false);
    // First hears of a's exit and deactivates B inside the callback. B's exits then reach both
    // volumes, and only after that does Second hear of a. So First records a, b and Second records
    // b, a.
    EXPECT_EQ(onFirst->exited, (std::vector<Collider*>{a, b}));
    EXPECT_EQ(onSecond->exited, (std::vector<Collider*>{b, a}));
    Frames(3);
    EXPECT_EQ(onFirst->triggerExit, 2);
    EXPECT_EQ(onSecond->triggerExit, 2);
}

TEST_F(PhysicsTest, DynamicBodyFallsLandsAndReportsCollisions) {
    SceneObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* onGround = ground->AddComponent<EventRecorder>();
    SceneObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    auto* body = crate->AddComponent<RigidBody>();
    auto* onCrate = crate->AddComponent<EventRecorder>();
    Frames(10);
    // Free fall for 0.2 s.
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 0.05f);
    // Falling from rest for 0.2 s covers about 9.81 · 0.2² / 2 = 0.196 m, so 0.15 leaves some
    // slack.
    EXPECT_LT(crate->transform()->position().y, 3 - 0.15f);
    Frames(100);
    // At rest the centre of the crate is half its height above the ground's top at y = 0.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    // Lying on the ground for many steps is still one contact, so enter is counted once.
    EXPECT_EQ(onCrate->collisionEnter, 1);
    EXPECT_EQ(onGround->collisionEnter, 1);
    EXPECT_EQ(onGround->lastOther, crate->GetComponent<Collider>());
    // VelocityChange leaves mass out: the crate gains 50 m/s upwards, and five steps are plenty to
    // part it from the ground.
    body->AddForce(Vector3(0, 50, 0), ForceMode::VelocityChange);
    Frames(5);
    EXPECT_EQ(onCrate->collisionExit, 1);
    EXPECT_EQ(onGround->collisionExit, 1);
}

// Scaling an object resizes its shapes where they are instead of building its body again; what
// it then does must be what the same object built at that scale does. A body of a box and a ball
// off its centre falls spinning onto a floor; one pair is built at scale 1 and scaled, the other
// built scaled, side by side.
TEST_F(PhysicsTest, AScaledObjectBehavesAsOneBuiltAtThatScale) {
    const Vector3 floorScale(20, 1, 20), bodyScale(1.5f, 0.8f, 1.2f);
    struct Rig {
        SceneObject* floor;
        SceneObject* crate;
        RigidBody* body;
        SceneObject* single;  // a body of one shape (a capsule), which is the body's own
    };
    // Builds one rig around the given x. With `scaled` the scale is set before any collider is
    // added; without it everything is built at scale 1.
    const auto make = [&](float x, bool scaled) {
        const auto object = [&](const char* name, const Vector3& at, const Vector3& scale) {
            SceneObject* o = SceneObject::Create(name);
            o->transform()->set_position(at);
            if (scaled) o->transform()->set_localScale(scale);
            return o;
        };
        Rig r;
        r.floor = object("Floor", {x, -0.5f, 0}, floorScale);
        r.floor->AddComponent<BoxCollider>();
        r.crate = object("Crate", {x, 3, 0}, bodyScale);
        auto* box = r.crate->AddComponent<BoxCollider>();
        box->size = Vector3(1, 0.5f, 1);
        box->set_center(Vector3(0.2f, 0, 0));
        auto* ball = r.crate->AddComponent<SphereCollider>();
        ball->radius = 0.4f;
        ball->set_center(Vector3(-0.5f, 0.3f, 0.1f));
        r.body = r.crate->AddComponent<RigidBody>();
        r.body->set_mass(3);
        r.single = object("Single", {x + 4, 2, 0}, bodyScale);
        r.single->AddComponent<CapsuleCollider>()->set_height(3);
        r.single->AddComponent<RigidBody>();
        return r;
    };
    // Without gravity the first rig stays where it was placed during the frame it runs at scale 1,
    // so both rigs start their fall from matching poses.
    Physics::set_gravity(Vector3(0));
    const Rig resized = make(0, false);
    Frames(1);
    // The bodies already exist here, so these calls take the resizing path, which is what the test
    // is about.
    resized.floor->transform()->set_localScale(floorScale);
    resized.crate->transform()->set_localScale(bodyScale);
    resized.single->transform()->set_localScale(bodyScale);
    // The floors are 20 wide, so 60 m apart the rigs cannot touch each other.
    const Rig built = make(60, true);
    Physics::set_gravity(Vector3(0, -9.81f, 0));
    // Both rigs get the same spin and push once gravity is back, so any later difference comes
    // from how their shapes were made.
    for (const Rig* r : {&resized, &built}) {
        r->body->set_angularVelocity(Vector3(1.5f, 0.4f, -2));
        r->body->set_velocity(Vector3(0.5f, 0, 0));
        r->single->GetComponent<RigidBody>()->set_velocity(Vector3(0, 0, 1));
    }
    Frames(1);
    const Vector3 offset(60, 0, 0);
    for (const Rig* r : {&resized, &built})
        ASSERT_EQ(r->crate->GetComponents<Collider>().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // The bounds are compared after one frame, while the rigs have hardly moved, so that a
        // wrong shape shows up before the long run mixes in its effects.
        const Bounds a = resized.crate->GetComponents<Collider>()[i]->bounds();
        const Bounds b = built.crate->GetComponents<Collider>()[i]->bounds();
        EXPECT_LT(Magnitude(a.center + offset - b.center), 1e-4f) << i;
        EXPECT_LT(Magnitude(a.extents - b.extents), 1e-4f) << i;
    }
    EXPECT_LT(Magnitude(resized.floor->GetComponent<Collider>()->bounds().extents -
                        built.floor->GetComponent<Collider>()->bounds().extents),
              1e-4f);
    Frames(120);
    EXPECT_LT(Magnitude(resized.single->transform()->position() + offset -
                        built.single->transform()->position()),
              1e-3f);
    // q and -q are the same rotation, hence the absolute value. A dot product of 0.9999 allows
    // about 1.6 degrees between the two.
    EXPECT_GT(std::fabs(glm::dot(resized.single->transform()->rotation(),
                                 built.single->transform()->rotation())),
              0.9999f);
    const Vector3 p = resized.crate->transform()->position() + offset;
    const Vector3 q = built.crate->transform()->position();
    EXPECT_LT(Magnitude(p - q), 1e-3f);
    EXPECT_GT(std::fabs(glm::dot(resized.crate->transform()->rotation(),
                                 built.crate->transform()->rotation())),
              0.9999f);
    // It came to rest on the floor's scaled top, tumbled by the spin.
    EXPECT_LT(q.y, 1.5f);
    EXPECT_GT(q.y, 0.1f);
}

TEST_F(PhysicsTest, ForceModesAndKinematicBodies) {
    Physics::set_gravity(Vector3(0));
    SceneObject* o = Box("Body", {0, 0, 0}, {1, 1, 1});
    auto* b = o->AddComponent<RigidBody>();
    b->set_mass(2);
    // With a mass of 2 and a step of 0.02 s, a push of 10 gives 0.1 as a force, 0.2 as an
    // acceleration, 5 as an impulse and 10 as a velocity change.
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step of a push of 10 along x
    } cases[] = {{ForceMode::Force, 10 / 2.0f * 0.02f},
                 {ForceMode::Acceleration, 10 * 0.02f},
                 {ForceMode::Impulse, 10 / 2.0f},
                 {ForceMode::VelocityChange, 10}};
    for (const Case& k : cases) {
        // Each case starts from rest, otherwise the speeds would add up.
        b->set_velocity(Vector3(0));
        b->AddForce(Vector3(10, 0, 0), k.mode);
        Frames(1);
        EXPECT_NEAR(b->velocity().x, k.expected, 1e-4f) << static_cast<int>(k.mode);
    }
    // The body writes its pose; the transform follows it.
    EXPECT_NEAR(o->transform()->position().x, b->position().x, 1e-6f);
    // The last case left the body moving at 10 m/s; it is stopped before the torque is tried.
    b->set_velocity(Vector3(0));
    b->AddTorque(Vector3(0, 1, 0), ForceMode::Impulse);
    Frames(1);
    EXPECT_GT(b->angularVelocity().y, 0);

    // Kinematic: follows its transform, and MovePosition, and pushes a dynamic body away.
    b->set_angularVelocity(Vector3(0));
    b->set_isKinematic(true);
    o->transform()->set_position(Vector3(0, 0, 0));
    SceneObject* ball = SceneObject::Create("Ball");
    ball->transform()->set_position(Vector3(0, 0, 2));
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<RigidBody>();
    // The target moves 0.05 per step, or 2.5 m/s, and ends at z = 0.05 · 49 = 2.45, pushing the
    // ball that starts at z = 2.
    for (int i = 0; i < 50; ++i) {
        b->MovePosition(Vector3(0, 0, 0.05f * i));
        Frames(1);
    }
    EXPECT_NEAR(o->transform()->position().z, 0.05f * 49, 1e-5f);
    // The box reaches 0.5 ahead of its centre, and the ball's centre must be farther on still by
    // nearly a radius, so it was pushed and not passed through.
    EXPECT_GT(ball->transform()->position().z, 0.05f * 49 + 0.9f);
}

TEST_F(PhysicsTest, LayerMatrixLetsIgnoredLayersPass) {
    rt->buildSettings().layers[8] = "Player";
    rt->buildSettings().layers[9] = "IgnorePlayer";
    auto settings = std::make_unique<PhysicsSettings>();
    settings->layerCollisionMatrix.assign(32, LayerMask::All());
    // Layer 9 ignores layer 8, while row 8 still has the bit of layer 9. One side is enough: the
    // part falls through, and the query with 8 first answers true as well.
    settings->layerCollisionMatrix[9].value &= ~(1u << 8);
    rt->assets().Add("settings/physics.json", std::move(settings));

    Box("PlayerFloor", {0, -0.5f, 0}, {20, 1, 20}, 8);
    SceneObject* part = Box("Part", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 0);
    part->AddComponent<RigidBody>();
    Frames(100);
    // Still on layer 0 the part rests on the floor, its centre half of 0.5 above the top.
    EXPECT_NEAR(part->transform()->position().y, 0.25f, 0.05f);
    // Moved to the ignoring layer, it falls through.
    part->set_layer(9);
    // One second of falling is nearly 5 m, well past the underside of the floor at y = -1.
    Frames(50);
    EXPECT_LT(part->transform()->position().y, -1.0f);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
}

// A hanging chain of links, first held kinematic and then released.
struct Chain {
    std::vector<RigidBody*> links;
    // One fewer than the links: joints[i - 1] sits on links[i] and ties it to links[i - 1].
    std::vector<ConfigurableJoint*> joints;
};

Chain MakeChain(int n, float limitDegrees) {
    Chain c;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = SceneObject::Create("Link" + std::to_string(i));
        // Links are 0.5 long and 0.6 apart, which leaves gaps of 0.1 between neighbours.
        o->transform()->set_position(Vector3(0, 5 - 0.6f * i, 0));
        auto* box = o->AddComponent<BoxCollider>();
        box->size = Vector3(0.2f, 0.5f, 0.2f);
        box->Refresh();
        auto* rb = o->AddComponent<RigidBody>();
        // Kinematic from the start, so the chain hangs still until a caller releases it.
        rb->set_isKinematic(true);
        c.links.push_back(rb);
        if (i > 0) {
            auto* j = o->AddComponent<ConfigurableJoint>();
            j->connectedBody = c.links[i - 1];
            // Half the spacing above the link's centre, so the joint is in the middle of the gap
            // to the link above.
            j->anchor = Vector3(0, 0.3f, 0);
            ConfigurableJointExt::SetupAsCharacterJoint(*j);
            j->lowAngularXLimit.limit = -limitDegrees;
            j->highAngularXLimit.limit = limitDegrees;
            j->angularYLimit.limit = limitDegrees;
            j->angularZLimit.limit = limitDegrees;
            // Refresh comes after the joint's last field has been set, as it does for the other
            // joints built by hand here.
            j->Refresh();
            c.joints.push_back(j);
        }
    }
    return c;
}

TEST_F(PhysicsTest, ReleasedJointChainFallsAndStaysWithinItsLimits) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Chain chain = MakeChain(6, 20);
    Frames(5);
    // Still kinematic, the links must have kept their places through the frames, joints or not.
    for (size_t k = 0; k < chain.links.size(); ++k)
        EXPECT_NEAR(chain.links[k]->transform()->position().y, 5 - 0.6f * k, 1e-5f);
    for (RigidBody* rb : chain.links) rb->set_isKinematic(false);
    // The push and the twist on the top link make the chain swing and bend as it falls, so the
    // limits are really put to work.
    chain.links[0]->AddForce(Vector3(300, 0, 0), ForceMode::Force);
    chain.links[0]->AddTorque(Vector3(0, 0, 30), ForceMode::Force);
    // The worst values over every frame and every pair of neighbours, so a brief stretch counts as
    // much as a lasting one.
    float worstGap = 0, worstAngle = 0;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        for (size_t k = 1; k < chain.links.size(); ++k) {
            Transform* a = chain.links[k]->transform();
            Transform* b = chain.links[k - 1]->transform();
            // Locked linear motion: the anchor points stay together.
            const Vector3 pa = a->TransformPoint(Vector3(0, 0.3f, 0));
            // The upper link's end of the joint. At the start both points agree: for k = 1 they
            // are 4.4 + 0.3 and 5 - 0.3, both 4.7.
            const Vector3 pb = b->TransformPoint(Vector3(0, -0.3f, 0));
            worstGap = std::max(worstGap, Distance(pa, pb));
            worstAngle = std::max(worstAngle, Angle(a->rotation(), b->rotation()));
        }
    }
    EXPECT_LT(chain.links[0]->transform()->position().y, 1.0f);  // it fell
    EXPECT_LT(worstGap, 0.05f);
    // Three axes of 20 degrees each allow about 35 degrees in all; some solver give.
    EXPECT_LT(worstAngle, 40.0f);
}

TEST_F(PhysicsTest, SlerpDriveTurnsTheBodyToTheTargetRotation) {
    Physics::set_gravity(Vector3(0));
    for (bool world : {false, true}) {
        SCOPED_TRACE(world ? "world space" : "local space");
        // The second body is placed 5 m to the side, because the first is still in the scene.
        SceneObject* o = Box("Driven", {world ? 5.0f : 0.0f, 0, 0}, {1, 1, 1});
        o->AddComponent<RigidBody>();
        auto* j = o->AddComponent<ConfigurableJoint>();
        j->axis = Vector3(0, 0, 1);  // an unusual frame, so that the conversion matters
        j->secondaryAxis = Vector3(1, 0, 0);
        j->configuredInWorldSpace = world;
        // Locked in position, the body can only turn, so the drive has nothing else to move.
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        j->rotationDriveMode = RotationDriveMode::Slerp;
        j->slerpDrive.positionSpring = 200;
        j->slerpDrive.positionDamper = 20;
        j->Refresh();
        Frames(1);
        // The helpers take the rotation the body had at the start along with the target, so it is
        // read before the drive is given one.
        const Quaternion start = o->transform()->rotation();
        const Quaternion target = Euler(0, 30, 10);
        // The helper has to match the space the joint is configured in; the other one logs an
        // error.
        if (world)
            ConfigurableJointExt::SetTargetRotation(*j, target, start);
        else
            ConfigurableJointExt::SetTargetRotationLocal(*j, target, start);
        Frames(200);
        EXPECT_LT(Angle(o->transform()->rotation(), target), 1.5f);
    }
}

TEST_F(PhysicsTest, JointBreaksUnderAForceAboveItsThreshold) {
    SceneObject* o = Box("Weight", {0, 0, 0}, {1, 1, 1});
    auto* rb = o->AddComponent<RigidBody>();
    rb->set_mass(10);
    auto* j = o->AddComponent<ConfigurableJoint>();
    j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
    j->breakForce = 200;  // holds 10 kg against gravity (98 N)
    j->Refresh();
    Frames(20);
    // The joint carries the weight through 20 steps without breaking.
    EXPECT_NEAR(o->transform()->position().y, 0, 0.01f);
    EXPECT_FALSE(j->isBroken());
    // For one step this force is far above the threshold of 200, and it alone gives the 10 kg body
    // 5000 / 10 · 0.02 = 10 m/s downwards.
    rb->AddForce(Vector3(0, -5000, 0));
    Frames(2);
    // Breaking removes the joint component, so the object is asked for it and `j` is not used
    // again.
    EXPECT_EQ(o->GetComponent<ConfigurableJoint>(), nullptr);
    Frames(20);
    EXPECT_LT(o->transform()->position().y, -0.5f);
}

// Positions of a mixed scene after a fixed number of frames, bit for bit. `reserved` makes room
// for many times what the scene needs before it runs and again while its pairs are in the table.
std::vector<float> RunScene(bool reserved = false) {
    // Each call has its own runtime, so nothing carries over from an earlier run.
    Runtime rt(StepConfig());
    Scene* scene = rt.CreateScene("det");
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->set_position(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->set_size(Vector3(40, 1, 40));
    Chain chain = MakeChain(5, 25);
    for (RigidBody* rb : chain.links) rb->set_isKinematic(false);
    std::vector<CharacterController*> riders;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = SceneObject::Create("Rider");
        o->transform()->set_position(Vector3(-3.0f + 3.0f * i, 1.1f, -5));
        riders.push_back(o->AddComponent<CharacterController>());
    }
    PhysicsSettings roomy;
    roomy.reservedPairsPerCollider = 16;
    roomy.reservedContactsPerPair = 4;
    roomy.reservedReportedPairsPerCollider = 4;
    roomy.reservedMoveObjects = 64;
    roomy.reservedMoveTriangles = 1024;
    if (reserved) {
        // The settings are applied before ReserveFor is called, both here and in the middle of the
        // run.
        PhysicsWorld::Get()->ApplySettings(roomy);
        PhysicsWorld::Get()->ReserveFor(*scene);
    }
    for (int f = 0; f < 150; ++f) {
        // By frame 60 pairs exist, so the larger reservation (64 per collider after 16) has to
        // make room around live entries without reordering them.
        if (reserved && f == 60) {
            roomy.reservedPairsPerCollider = 64;
            PhysicsWorld::Get()->ApplySettings(roomy);
            PhysicsWorld::Get()->ReserveFor(*scene);
        }
        // The rider's index shifts the sine, so the three riders weave differently while moving
        // down and forward.
        for (size_t i = 0; i < riders.size(); ++i)
            riders[i]->Move(Vector3(std::sin(f * 0.1f + i) * 0.05f, -0.1f, 0.08f));
        rt.Frame();
    }
    std::vector<float> out;
    for (RigidBody* rb : chain.links) {
        const Vector3 p = rb->transform()->position();
        const Quaternion q = rb->transform()->rotation();
        // Seven floats per link and three per rider: 5 · 7 + 3 · 3 = 44 in all.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    for (CharacterController* c : riders) {
        const Vector3 p = c->transform()->position();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

TEST(PhysicsDeterminism, SameSceneGivesTheSamePositionsBitForBit) {
    Log::SetStderrEnabled(false);
    const std::vector<float> a = RunScene();
    const std::vector<float> b = RunScene();
    // The sizes must agree first, since memcmp below reads as many bytes from both.
    ASSERT_EQ(a.size(), b.size());
    // Bytes are compared and not values, so a difference in the last bit, or between 0 and -0,
    // fails the test.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // Reserved storage changes capacities only: pairs and manifolds keep their order.
    const std::vector<float> c = RunScene(true);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_EQ(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0);
    Log::SetStderrEnabled(true);
}

TEST(PhysicsHelpers, LayerMaskAndBounds) {
    // 0b1010 has bits 1 and 3 set, so layer 3 is in the mask and layer 2 is not.
    EXPECT_TRUE(LayerMaskExt::ContainsLayer(LayerMask{0b1010}, 3));
    EXPECT_FALSE(LayerMaskExt::ContainsLayer(LayerMask{0b1010}, 2));
    EXPECT_TRUE(LayerMaskExt::ContainsLayer(LayerMask{0x80000000u}, 31));
    // Layers end at 31, so 32 is refused even when every bit is set.
    EXPECT_FALSE(LayerMaskExt::ContainsLayer(LayerMask{0xffffffffu}, 32));
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(LayerMask{1u << 9}), 9);
    // With bits 2 and 3 set the higher one is returned; an empty mask gives -1.
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(LayerMask{0b1100}), 3);
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(LayerMask{0}), -1);
    // The second value is the half size, so this box runs from -2 to 2. The first box tested runs
    // from 0 to 2 and just fits; the next, from 0.5 to 2.5, sticks out.
    const Bounds big{Vector3(0), Vector3(2)};
    EXPECT_TRUE(BoundsExt::Encapsulates(big, Bounds{Vector3(1), Vector3(1)}));  // touching
    EXPECT_FALSE(BoundsExt::Encapsulates(big, Bounds{Vector3(1.5f), Vector3(1)}));
}

TEST_F(PhysicsTest, TargetRotationHelpersWarnAboutTheWrongSpace) {
    std::vector<std::string> errors;
    auto token =
        Log::MessageReceived().Add([&](const std::string& text, const std::string&, LogType t) {
            // Other log types are ignored, so an unrelated message does not upset the count.
            if (t == LogType::Error) errors.push_back(text);
        });
    SceneObject* o = SceneObject::Create("J");
    o->AddComponent<RigidBody>();
    auto* j = o->AddComponent<ConfigurableJoint>();
    j->configuredInWorldSpace = true;
    // Of the three calls the first and the last do not match the joint's space and log an error
    // each; the second matches and stays silent.
    ConfigurableJointExt::SetTargetRotationLocal(*j, Euler(0, 10, 0), IdentityRotation());
    ConfigurableJointExt::SetTargetRotation(*j, Euler(0, 10, 0), IdentityRotation());
    j->configuredInWorldSpace = false;
    ConfigurableJointExt::SetTargetRotation(*j, Euler(0, 10, 0), IdentityRotation());
    // The handler refers to the local `errors`, so it must be removed before this function ends.
    Log::MessageReceived().Remove(token);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "SetTargetRotationLocal should not be used with joints that are configured in "
              "world space. For world space joints, use SetTargetRotation.");
    EXPECT_EQ(errors[1],
              "SetTargetRotation must be used with joints that are configured in world space. "
              "For local space joints, use SetTargetRotationLocal.");
}

}  // namespace
}  // namespace physics_test
