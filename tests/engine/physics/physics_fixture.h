/*
 * Gives each physics test a fresh Runtime with an empty scene and a fixed frame step, so that
 * every call to Frame advances the world by a known time. A test builds bodies in that scene,
 * attaches an EventRecorder to whatever it wants to watch, steps with Frames and then compares
 * counters and poses. The runtime is destroyed before stderr logging is switched back on, so
 * messages logged during shutdown stay silent as well.
 */
#pragma once
// Real worlds for the physics tests: a runtime stepping one 0.02 s physics step per frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/physics_builders.h"

namespace physics_test {

using namespace engine;
using test_support::Box;
using test_support::Controller;

inline RuntimeConfig StepConfig() {
    RuntimeConfig c;
    c.fixedFrameStep = 0.02f;
    return c;
}

// Counts every physics notification its object receives.
struct EventRecorder : Component {
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int collisionEnter = 0, collisionExit = 0;
    std::vector<Collider*> controllerHits;
    // The other collider of the latest trigger or collision callback. Controller hits go to
    // controllerHits and leave it unchanged. The pointer is not owned.
    Collider* lastOther = nullptr;
    void OnTriggerEnter(Collider* c) override {
        ++triggerEnter;
        lastOther = c;
    }
    void OnTriggerStay(Collider* c) override {
        ++triggerStay;
        lastOther = c;
    }
    void OnTriggerExit(Collider* c) override {
        ++triggerExit;
        lastOther = c;
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        lastOther = c.collider;
    }
    void OnCollisionExit(const Collision& c) override {
        ++collisionExit;
        lastOther = c.collider;
    }
    void OnControllerColliderHit(const ControllerHit& h) override {
        controllerHits.push_back(h.collider);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        rt = std::make_unique<Runtime>(StepConfig());
        rt->CreateScene("test");
    }
    void TearDown() override {
        rt.reset();
        Log::SetStderrEnabled(true);
    }

    // Frames(10) with StepConfig covers 10 * 0.02 = 0.2 s of simulated time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame();
    }

    std::unique_ptr<Runtime> rt;
};

}  // namespace physics_test
