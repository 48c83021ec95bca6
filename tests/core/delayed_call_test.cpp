/*
 * Starts DelayedCall waits and steps a test engine frame by frame to see when, and how often,
 * their actions run. The fixture owns the harness and opens a scene before each test; a test then
 * starts a wait, steps, and compares run counts, frame numbers or a journal. Waits started without
 * a host go through one shared object named "delayed_calls", while waits given a host depend on
 * that host staying alive and active. A probe component starts waits from inside a frame, where
 * the order within the frame matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/delayed_call.h"
#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

using namespace brindle;

namespace {

// Runs a scripted call from inside its Update and LateUpdate, to see where a wait lands in the
// frame.
struct FrameProbe : engine::Component {
    // One-shot: Update clears it before running it, so a script runs in a single frame unless it
    // is set again.
    std::function<void()> onUpdate;
    std::vector<std::string>* journal = nullptr;
    void Update() override {
        if (onUpdate) {
            // Emptied before the call, so that a script may install its successor without having
            // it erased afterwards. The explicit null is needed because a moved-from std::function
            // has no specified content.
            auto f = std::move(onUpdate);
            onUpdate = nullptr;
            f();
        }
    }
    void LateUpdate() override {
        if (journal) journal->push_back("late:" + std::to_string(engine::Time::frameCount()));
    }
};

class DelayedCallTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.runtime().CreateScene("level"); }
    engine::Runtime& rt() { return harness.runtime(); }
    // Looks at root objects only; a child with the same name is not counted.
    int CountObjectsNamed(const std::string& name) {
        int n = 0;
        rt().ForEachRoot([&](engine::SceneObject* root) {
            if (root->name() == name) ++n;
        });
        return n;
    }
    engine::Harness harness;
};

TEST_F(DelayedCallTest, WaitForFramesRunsOnTheNthFrameAndZeroRunsAtOnce) {
    struct Case {
        int frames;
        int ranAfterFrames;  // frames stepped when the action has run
    };
    // A negative count acts like zero: the action has run by the time the call returns, before any
    // step.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE("frames " + std::to_string(c.frames));
        int runs = 0;
        DelayedCall::WaitForFrames(c.frames, [&] { ++runs; });
        for (int stepped = 0; stepped < 5; ++stepped) {
            // Checked before each step, so `stepped` is the number of frames finished since the
            // call. For 3 frames, runs is 0 at 0, 1 and 2, then 1 at 3 and 4; the passes after
            // that also catch a second run.
            EXPECT_EQ(runs, stepped >= c.ranAfterFrames ? 1 : 0) << "after " << stepped;
            harness.Step();
        }
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(DelayedCallTest, WaitForFrameNeverRunsInTheFrameOfTheCall) {
    auto* probe = engine::SceneObject::Create("probe")->AddComponent<FrameProbe>();
    harness.Step();
    // Zero can stand for "not run yet" because stepped frames are numbered from 1. Here the call
    // falls in frame 2 and the action in frame 3.
    int64_t calledAt = 0, ranAt = 0;
    probe->onUpdate = [&] {
        calledAt = engine::Time::frameCount();
        DelayedCall::WaitForFrame([&] { ranAt = engine::Time::frameCount(); });
        EXPECT_EQ(ranAt, 0);
    };
    harness.Step();
    EXPECT_EQ(ranAt, 0);
    harness.Step();
    EXPECT_EQ(ranAt, calledAt + 1);
}

TEST_F(DelayedCallTest, WaitEndOfFrameRunsAfterTheRestOfTheFrame) {
    auto* probe = engine::SceneObject::Create("probe")->AddComponent<FrameProbe>();
    std::vector<std::string> journal;
    probe->journal = &journal;
    probe->onUpdate = [&] {
        // The action must come after this frame's LateUpdate, not just after the Update that asked
        // for it. Frame 2 adds only "late:2", since both the script and the wait are spent.
        DelayedCall::WaitEndOfFrame(
            [&] { journal.push_back("end:" + std::to_string(engine::Time::frameCount())); });
        journal.push_back("called");
    };
    harness.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"called", "late:1", "end:1", "late:2"}));
}

TEST_F(DelayedCallTest, WaitForSecondsCountsScaledGameTime) {
    // At scale 0.5 the same 0.25 seconds of game time take about twice as many frames. Both ends
    // are read from the scaled clock, so the same bounds hold for both scales: never early, and
    // late by less than a 60th of a second.
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        engine::Time::set_timeScale(scale);
        const double start = engine::Time::time();
        double ranAt = -1;
        DelayedCall::WaitForSeconds(0.25f, [&] { ranAt = engine::Time::time(); });
        EXPECT_LT(ranAt, 0);
        ASSERT_TRUE(harness.StepUntil([&] { return ranAt >= 0; }, 200));
        EXPECT_GE(ranAt - start, 0.25 - 1e-6);
        EXPECT_LT(ranAt - start, 0.25 + 1.0 / 60.0);
    }
    // The scale is set through a static call and not on the harness, so it is put back instead of
    // being left at 0.5.
    engine::Time::set_timeScale(1);
}

// Unlike WaitForFrames with 0, which runs inside the call, a zero time still costs one frame.
TEST_F(DelayedCallTest, ZeroSecondWaitStillWaitsForTheNextFrame) {
    int runs = 0;
    DelayedCall::WaitForSeconds(0, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    harness.Step();
    EXPECT_EQ(runs, 1);
}

// Every form started on a host ends with the host's object, without running its action.
TEST_F(DelayedCallTest, HostDeactivatedOrDestroyedBeforeTheWaitEndsNeverRunsTheAction) {
    using Start = std::function<void(engine::Component*, DelayedCall::Action)>;
    const std::vector<std::pair<const char*, Start>> forms = {
        {"frame", [](auto* h, auto a) { DelayedCall::WaitForFrame(h, a); }},
        {"frames", [](auto* h, auto a) { DelayedCall::WaitForFrames(h, 3, a); }},
        {"end of frame", [](auto* h, auto a) { DelayedCall::WaitEndOfFrame(h, a); }},
        {"seconds", [](auto* h, auto a) { DelayedCall::WaitForSeconds(h, 0.1f, a); }},
    };
    for (const auto& [name, start] : forms) {
        for (bool destroy : {false, true}) {
            SCOPED_TRACE(std::string(name) + (destroy ? ", destroyed" : ", deactivated"));
            engine::SceneObject* object = engine::SceneObject::Create("host");
            auto* host = object->AddComponent<FrameProbe>();
            int runs = 0;
            start(host, [&] { ++runs; });
            if (destroy)
                engine::Object::Destroy(object);
            else
                object->SetActive(false);
            harness.Step(20);
            EXPECT_EQ(runs, 0);
            // Deactivating ends the wait for good instead of pausing it: switching the object on
            // again must not resume it. The host is then destroyed so that none is left over for
            // the next form.
            if (!destroy) {
                object->SetActive(true);
                harness.Step(20);
                EXPECT_EQ(runs, 0);
                engine::Object::Destroy(object);
            }
        }
    }
}

TEST_F(DelayedCallTest, WaitOnANamedHostCompletesWhileTheHostLives) {
    auto* host = engine::SceneObject::Create("host")->AddComponent<FrameProbe>();
    int runs = 0;
    DelayedCall::WaitForFrames(host, 2, [&] { ++runs; });
    harness.Step(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CountObjectsNamed("delayed_calls"), 0);  // the shared runner was not needed
}

// The runner does not exist until the first wait without a host, and the second wait reuses it. It
// lives in the persistent scene, so unloading the level neither removes it nor drops the waits it
// carries.
TEST_F(DelayedCallTest, SharedRunnerIsMadeOnceAndSurvivesSceneChanges) {
    EXPECT_EQ(CountObjectsNamed("delayed_calls"), 0);
    int runs = 0;
    DelayedCall::WaitForFrames(2, [&] { ++runs; });
    DelayedCall::WaitForFrame([&] { ++runs; });
    EXPECT_EQ(CountObjectsNamed("delayed_calls"), 1);
    engine::SceneObject* runner = rt().FindObject("delayed_calls");
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(runner->scene()->isPersistent());
    ASSERT_NE(runner->GetComponent<DelayedCall::Engine>(), nullptr);

    engine::Scene* first = rt().activeScene();
    // The new scene becomes active before the old one is unloaded, so the runtime keeps an active
    // scene throughout.
    rt().SetActiveScene(rt().CreateScene("next"));
    auto op = rt().UnloadSceneAsync(first);
    ASSERT_TRUE(op);
    harness.Step(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(runs, 2);
    DelayedCall::WaitForFrame([&] { ++runs; });
    harness.Step();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(CountObjectsNamed("delayed_calls"), 1);
}

// All three waits share one runner. The exception is logged and goes no further, so the wait due
// in the same frame and the one due a frame later both still run.
TEST_F(DelayedCallTest, FailingActionEndsOnlyItsOwnWait) {
    int runs = 0;
    DelayedCall::WaitForFrame([] { throw std::runtime_error("action failed"); });
    DelayedCall::WaitForFrame([&] { ++runs; });
    DelayedCall::WaitForFrames(2, [&] { ++runs; });
    harness.Step(2);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(harness.HasLog(engine::LogType::Exception, "action failed"));
}

TEST_F(DelayedCallTest, NullHostIsAnArgumentError) {
    EXPECT_THROW(DelayedCall::WaitForFrame(nullptr, [] {}), std::invalid_argument);
    // A count of 0 would run at once, so this case shows that the host is checked before that
    // shortcut.
    EXPECT_THROW(DelayedCall::WaitForFrames(nullptr, 0, [] {}), std::invalid_argument);
}

}  // namespace
