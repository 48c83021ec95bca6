/*
 * Checks how a brain on the real camera picks one virtual camera and moves the real one to it.
 * Each test places virtual cameras, changes priority, enabled state or blend settings, then steps
 * frames and reads the position and field of view of the real camera. A frame lasts 0.125 s, so
 * the default two-second blend takes 16 frames. Changes show only after a step.
 */
#include <gtest/gtest.h>

#include "packages/camera_brain.h"
#include "packages/virtual_camera.h"
#include "engine/render/camera.h"
#include "packages_fixture.h"

using namespace engine;
using namespace engine::packages;
using packagestest::PackagesTest;

namespace {

class CameraTest : public PackagesTest {
  protected:
    void SetUp() override {
        PackagesTest::SetUp();
        SceneObject* real = SceneObject::Create("Main Camera");
        camera = real->AddComponent<Camera>();
        brain = real->AddComponent<CameraBrain>();
    }
    VirtualCamera* Virtual(const char* name, int priority, Vector3 at, float fov) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->set_position(at);
        auto* v = o->AddComponent<VirtualCamera>();
        v->set_priority(priority);
        v->set_fieldOfView(fov);
        return v;
    }
    Vector3 Position() const { return camera->transform()->position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

// The expected ease-in-out curve. SmoothStep(0.25) = 0.0625 * 2.5 = 0.15625, which puts the camera
// at x = 1.5625 on the way from 0 to 10.
float SmoothStep(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

TEST_F(CameraTest, HighestPriorityGoesLiveAndTheBrainBlendsToItOverTwoSecondsEaseInOut) {
    VirtualCamera* start = Virtual("start", 20, {0, 10, 0}, 60);
    VirtualCamera* game = Virtual("game", 10, {10, 10, 0}, 80);
    Frames(1);  // the first live camera is a cut
    EXPECT_EQ(brain->ActiveVirtualCamera(), start);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(Position().x, 0);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);

    start->set_priority(10);
    game->set_priority(20);
    Frames(4);  // 0.5 s of 2
    EXPECT_EQ(brain->ActiveVirtualCamera(), game);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(Position().x, 10 * SmoothStep(0.25f), 1e-3);
    Frames(4);  // half way
    // The curve passes through 0.5 at half time, so position and field of view are both midway: 5
    // between 0 and 10, 70 between 60 and 80.
    EXPECT_NEAR(Position().x, 5, 1e-3);
    EXPECT_NEAR(camera->fieldOfView(), 70, 1e-3);
    Frames(8);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(Position().x, 10, 1e-4);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 80);
}

TEST_F(CameraTest, FollowAndLookAtOffsetsPlaceAndAimTheCamera) {
    Transform* rider = Make("rider", {0, 0, 100});
    VirtualCamera* race = Virtual("race", 10, {0, 0, 0}, 60);
    race->_follow = rider;
    race->_lookAt = rider;
    race->_followOffset = {0, 5, -9};
    race->_trackedObjectOffset = {0, 1, 6};
    Frames(1);
    // The rider at (0, 0, 100) plus the follow offset (0, 5, -9). The aim point adds the tracked
    // offset (0, 1, 6) in the same way.
    EXPECT_NEAR(glm::distance(Position(), Vector3(0, 5, 91)), 0, 1e-4);
    const Vector3 aim = Normalized(Vector3(0, 1, 106) - Vector3(0, 5, 91));
    EXPECT_NEAR(glm::dot(camera->transform()->forward(), aim), 1, 1e-5);

    rider->set_position({2, 0, 120});  // the camera keeps up
    Frames(1);
    EXPECT_NEAR(glm::distance(Position(), Vector3(2, 5, 111)), 0, 1e-4);

    // Locked to the rider's heading: a rider facing +x has the camera on its -x side.
    rider->set_rotation(Euler(0, 90, 0));
    Frames(1);
    // A quarter turn takes the offset (0, 5, -9) to (-9, 5, 0). WorldSpace ignores the heading, so
    // z goes back to 120 - 9 = 111.
    EXPECT_NEAR(glm::distance(Position(), Vector3(2 - 9, 5, 120)), 0, 1e-3);
    race->_bindingMode = FollowBinding::WorldSpace;
    Frames(1);
    EXPECT_NEAR(glm::distance(Position(), Vector3(2, 5, 111)), 0, 1e-3);
}

TEST_F(CameraTest, ASwitchDuringABlendContinuesFromWhereTheCameraIs) {
    VirtualCamera* a = Virtual("a", 20, {0, 0, 0}, 60);
    VirtualCamera* b = Virtual("b", 10, {10, 0, 0}, 60);
    Frames(1);
    b->set_priority(30);
    Frames(8);  // half way to b
    const Vector3 before = Position();
    b->set_priority(0);  // back to a
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_TRUE(brain->IsBlending());
    // The new blend starts at the current x of 5 and not at b. One frame in, the curve is at about
    // 0.011, a move of some 0.06.
    EXPECT_LT(glm::distance(before, Position()), 0.2f);  // no jump
    Frames(16);
    EXPECT_NEAR(Position().x, 0, 1e-4);
}

TEST_F(CameraTest, DisabledCamerasLeaveAndTiesGoToTheLastEnabled) {
    VirtualCamera* a = Virtual("a", 10, {0, 0, 0}, 60);
    VirtualCamera* b = Virtual("b", 10, {10, 0, 0}, 60);
    brain->_defaultBlendTime = 0.5f;
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    b->set_enabled(false);
    // Four frames are the 0.5 s set above.
    Frames(4);  // the brain's own blend time
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(Position().x, 0, 1e-4);

    brain->_defaultBlendStyle = BlendStyle::Cut;
    // Enabling b again makes it the last enabled, so it wins the tie once more. With the Cut style
    // one frame is enough.
    b->set_enabled(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_FLOAT_EQ(Position().x, 10);

    // With no virtual camera at all the real camera stays put.
    a->set_enabled(false);
    Object::Destroy(b->sceneObject());
    Frames(2);
    EXPECT_FLOAT_EQ(Position().x, 10);
}
