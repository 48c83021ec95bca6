/*
 * Checks coroutine routines that are started on a component and resumed by the runtime's Frame,
 * along with tasks delayed by real time. Starting a routine runs it straight away to its first
 * wait; later frames resume it once that wait is met, and the returned handle tells whether it is
 * still running. The tests let routines log the frame number or bump a counter, then compare after
 * a known number of frames. Each Frame advances 1/60 s regardless of the wall clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/delayed_tasks.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

using namespace engine;

namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        rt = std::make_unique<Runtime>();
        rt->CreateScene("test");
        obj = SceneObject::Create("host");
        host = obj->AddComponent<Host>();
    }
    std::unique_ptr<Runtime> rt;
    SceneObject* obj = nullptr;
    Host* host = nullptr;
    std::vector<std::string> log;
};

// Takes a pointer because the body outlives the call that starts it; the list must stay alive
// until the routine ends.
Routine Steps(std::vector<std::string>* log) {
    log->push_back("first");
    co_await NextFrame{};
    log->push_back("frame " + std::to_string(Time::frameCount()));
    co_await WaitFrames{2};
    log->push_back("frame " + std::to_string(Time::frameCount()));
    co_await WaitEndOfFrame{};
    log->push_back("end of frame " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, FirstStepRunsSynchronouslyThenFramesAndEndOfFrame) {
    auto h = host->StartRoutine(Steps(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(h.IsRunning());
    // The first wait ends in frame 1, two more frames lead to 3, and the last step runs at the end
    // of that same frame. The fourth call shows that nothing further is logged.
    for (int i = 0; i < 4; ++i) rt->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "frame 1", "frame 3", "end of frame 3"}));
    EXPECT_FALSE(h.IsRunning());
}

Routine Seconds(std::vector<std::string>* log, float s, bool real) {
    if (real)
        co_await WaitForSecondsRealtime{s};
    else
        co_await WaitForSeconds{s};
    log->push_back("at " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, GameSecondsFollowTimeScaleRealSecondsDoNot) {
    Time::set_timeScale(0.5f);
    host->StartRoutine(Seconds(&log, 0.5f, false));  // 1 s of frames at half speed
    host->StartRoutine(Seconds(&log, 0.5f, true));
    // The real wait needs 0.5 × 60 = 30 frames. The game wait gains only 1/120 s per frame and
    // needs 60, so it logs second although it was started first.
    for (int i = 0; i < 70; ++i) rt->Frame();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "at 30");
    EXPECT_EQ(log[1], "at 60");
}

Routine Forever(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, HostDisableDestroyAndHandleStopEndRoutines) {
    int a = 0, b = 0, c = 0;
    auto ha = host->StartRoutine(Forever(&a));
    SceneObject* other = SceneObject::Create("other");
    auto* h2 = other->AddComponent<Host>();
    auto hb = h2->StartRoutine(Forever(&b));
    auto hc = host->StartRoutine(Forever(&c));
    // Each counter is 1 from the start call and becomes 2 here. The three routines are then ended
    // in different ways, by handle, by deactivating the host and by destroying it, so the next
    // Frame must leave all counts at 2.
    rt->Frame();
    hc.Stop();
    EXPECT_FALSE(hc.IsRunning());
    obj->SetActive(false);
    EXPECT_FALSE(ha.IsRunning());
    Object::Destroy(other);
    EXPECT_FALSE(hb.IsRunning());
    rt->Frame();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    // An inactive host cannot start routines.
    EXPECT_FALSE(host->StartRoutine(Forever(&a)).IsRunning());
}

Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner start");
    co_await NextFrame{};
    log->push_back("inner end");
}

Routine Outer(std::vector<std::string>* log) {
    // Inner begins within Outer's own start, and when it finishes Outer continues in the same
    // frame without waiting for another.
    co_await Inner(log);
    log->push_back("outer after inner");
    co_await WaitUntil{[log] { return log->size() > 100; }};
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, NestedRoutinesPredicatesAndFailures) {
    auto h = host->StartRoutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
    rt->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer after inner"}));
    EXPECT_TRUE(h.IsRunning());  // waiting on its predicate
    // Brings the log to 103 entries, so the predicate (more than 100) holds when the next Frame
    // checks it.
    for (int i = 0; i < 100; ++i) log.push_back("x");
    rt->Frame();
    EXPECT_FALSE(h.IsRunning());

    std::vector<std::string> errors;
    auto token =
        Log::MessageReceived().Add([&](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Exception) errors.push_back(m);
        });
    auto ht = host->StartRoutine(Throws());
    int n = 0;
    auto hn = host->StartRoutine(Forever(&n));
    // The exception does not escape Frame. It ends the routine that threw and reaches the log as
    // an Exception whose text is the what() string.
    rt->Frame();
    EXPECT_FALSE(ht.IsRunning());
    EXPECT_TRUE(hn.IsRunning());  // others carry on
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
    // The listener refers to the local errors list, so it has to go before the test returns.
    Log::MessageReceived().Remove(token);
}

TEST_F(RoutineTest, DelayedTasksRunOnRealTime) {
    int ran = 0;
    rt->delayedTasks().Run(100, [&] { ++ran; });
    const auto id = rt->delayedTasks().Run(100, [&] { ran += 10; });
    rt->delayedTasks().Cancel(id);
    Time::set_timeScale(0);  // real time still passes
    // Five frames are about 83 ms and seven about 117 ms, on either side of the 100 ms delay. The
    // sixth lands right on the limit, where rounding could decide, so it is not checked.
    for (int i = 0; i < 5; ++i) rt->Frame();
    EXPECT_EQ(ran, 0);
    for (int i = 0; i < 2; ++i) rt->Frame();
    // A result of 1 also proves the cancelled task did not run, since it would have added 10.
    EXPECT_EQ(ran, 1);
}

}  // namespace
