/*
 * Gives tween tests a runtime they can step by hand and a module that records what a tween does to
 * it. Boot builds the runtime, starts the engines and then begins collecting log lines; Frames
 * drives time and CountLogs reads the result. A test wanting another step calls Boot again, which
 * tears the first runtime down. The probe writes through raw pointers, so the variables it is
 * given must outlive its tween.
 */
#pragma once
// A headless runtime with the four tween engines on "tween_engine", a fixed frame step, and the
// log lines captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "support/tween_builders.h"
#include "tweening/easing.h"
#include "tweening/tween_engines.h"
#include "tweening/tween_handle.h"
#include "tweening/tween_module.h"

namespace tweentest {

class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { Boot(0.2f); }
    void TearDown() override {
        // The listener captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        if (logToken_) engine::Log::MessageReceived().Remove(logToken_);
        rt.reset();
    }
    void Boot(float frameStep) {
        if (rt) TearDown();
        engine::Log::SetStderrEnabled(false);
        engine::RuntimeConfig cfg;
        cfg.fixedFrameStep = frameStep;
        rt = std::make_unique<engine::Runtime>(cfg);
        rt->CreateScene("test");
        test_support::StartTweenEngines();
        // Cleared before the listener is added, so lines logged during boot are not counted by a
        // test.
        logs.clear();
        logToken_ = engine::Log::MessageReceived().Add(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                logs.push_back({text, type});
            });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame();
    }
    // Counts whole-text matches only; a line that merely contains the text adds nothing.
    int CountLogs(const std::string& text) const {
        int n = 0;
        for (const auto& l : logs) n += l.text == text;
        return n;
    }

    struct Line {
        std::string text;
        engine::LogType type;
    };
    std::unique_ptr<engine::Runtime> rt;
    std::vector<Line> logs;
    engine::ListenerToken logToken_;
};

// Records what its tween does to it; relative when asked, advancing `offset` per pass.
class ProbeModule final : public brindle::tweening::TweenModule<ProbeModule> {
  public:
    bool relative = false;
    float offset = 1;
    float* target = nullptr;
    std::vector<float>* updates = nullptr;
    int* loopsCompleted = nullptr;

    float from = 0;
    bool RelativeValues() const override { return relative; }
    void OnUpdate(float p) override {
        if (target) *target = from + offset * p;
        if (updates) updates->push_back(p);
    }
    void OnLoopCompleted() override {
        if (loopsCompleted) ++*loopsCompleted;
    }
    // The start value is left out because Activate reads it from the target again. The pointers
    // are shared, so a copy writes to the same target and counters.
    void CopyValuesTo(ProbeModule& to) const override {
        to.relative = relative;
        to.offset = offset;
        to.target = target;
        to.updates = updates;
        to.loopsCompleted = loopsCompleted;
    }

  protected:
    void Activate() override { from = target ? *target : 0; }
};

}  // namespace tweentest
