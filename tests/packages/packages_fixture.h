#pragma once
// A headless harness with the framework's tween engines running and one scene to build in. Frame
// steps are exact binary fractions so that timings compare without rounding noise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "support/scene_builders.h"
#include "support/tween_builders.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"

namespace packagestest {

class PackagesTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(0.125f); }
    void Boot(float frameStep) {
        harness.reset();
        engine::RuntimeConfig cfg;
        cfg.fixedFrameStep = frameStep;
        harness = std::make_unique<engine::Harness>(std::string{}, cfg);
        harness->runtime().CreateScene("test");
        test_support::StartTweenEngines();
    }
    void Frames(int n) { harness->Step(n); }
    engine::Transform* Make(const std::string& name,
                            engine::Vector3 position = engine::Vector3(0)) {
        return test_support::MakeObject(name, position)->transform();
    }
    int Errors() const { return harness->CountLogs(engine::LogType::Error); }

    std::unique_ptr<engine::Harness> harness;
};

}  // namespace packagestest
