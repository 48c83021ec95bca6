/*
 * Drives single tweens, sequences, the scoped constructor and timers frame by frame, then checks
 * callback counts, module values, running counts and log texts. Tests that inspect a tween after
 * pushing it take its value from the handle beforehand, since a handle can lose its strong
 * reference once the tween is handed over. The fixture steps 0.2 s per frame; tests that need
 * exact sums boot again with 0.25 s, which a float holds exactly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "tween_fixture.h"
#include "tweening/timer.h"
#include "tweening/tween_constructor.h"
#include "tweening/tween_sequence.h"

using namespace brindle::tweening;
using tweentest::ProbeModule;
using tweentest::TweenTest;

namespace {

// Instances come from a pool, so every setting is written, including the defaults, and nothing is
// left from an earlier user.
ProbeModule* Probe(float* target, bool relative = false, float offset = 1,
                   std::vector<float>* updates = nullptr, int* loops = nullptr) {
    ProbeModule* m = ProbeModule::GetInstance();
    m->target = target;
    m->relative = relative;
    m->offset = offset;
    m->updates = updates;
    m->loopsCompleted = loops;
    return m;
}

}  // namespace

TEST_F(TweenTest, ZeroDurationNeverCompletes) {
    TweenHandle h = Tween::Create(0);
    auto t = h.GetValue();
    int completed = 0;
    h.AddOnComplete([&] { ++completed; });
    h.Push(UpdateType::Frame);
    Frames(5);
    // Completing by hand has no effect either: a tween of zero duration stays at progress 0,
    // raises no callback and keeps its place in the engine.
    t->Complete();
    Frames(1);
    EXPECT_FALSE(t->IsCompleted());
    EXPECT_FLOAT_EQ(t->RawProgress(), 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Frame).RunningCount(), 1);
}

TEST_F(TweenTest, RepeatThreePassesOfARelativeModule) {
    Boot(0.25f);
    float value = 10;
    int newLoops = 0, completed = 0, loopsCompleted = 0;
    TweenHandle h = Tween::Create(1);
    h.SetLoopType(LoopType::Repeat)
        .SetMaxLoopCount(3)
        .AddModule(Probe(&value, true, 2, nullptr, &loopsCompleted))
        .AddOnNewLoop([&](ITween*) { ++newLoops; })
        .AddOnComplete([&] { ++completed; });
    h.Push(UpdateType::Frame);
    // Eleven steps of 0.25 s make 2.75 s, one step short of the end of the third pass.
    Frames(11);
    EXPECT_EQ(completed, 0);
    Frames(1);  // 3 s
    // A new loop is announced only between passes, after the first and the second; the end of the
    // third raises completion instead. The module hears the end of all three, and its value goes
    // 10, 12, 14, 16.
    EXPECT_EQ(newLoops, 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(loopsCompleted, 3);
    EXPECT_FLOAT_EQ(value, 16);  // three offsets of 2
}

TEST_F(TweenTest, PingPongRunsForwardThenBackAndEndsAtZero) {
    Boot(0.25f);
    std::vector<float> updates;
    float v = 0;
    int completed = 0;
    TweenHandle h = Tween::Create(1);
    // Each direction counts as one loop, so a limit of 2 means one pass forward and one back, 2 s
    // or eight frames in all.
    h.SetLoopType(LoopType::PingPong)
        .SetMaxLoopCount(2)
        .AddModule(Probe(&v, false, 1, &updates))
        .AddOnComplete([&] { ++completed; });
    h.Push(UpdateType::Frame);
    Frames(8);
    // push-time 0; .25 .5 .75; end of pass 1 (1, then 1 again at time 0 backwards); .75 .5 .25; 0 0
    const std::vector<float> expected = {0, .25f, .5f, .75f, 1, 1, .75f, .5f, .25f, 0, 0};
    // A fatal check, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(updates.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(updates[i], expected[i], 1e-5) << i;
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopCountFromData) {
    // Negative counts, not just -1, become INT_MAX, which stands for endless looping here; zero is
    // kept as zero.
    const struct {
        int given, kept;
    } cases[] = {{-1, INT_MAX}, {-7, INT_MAX}, {0, 0}, {3, 3}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        BaseTweenData d;
        d.maxLoopsCount = c.given;
        EXPECT_EQ(Tween::Create(d).GetValue()->_maxLoopCount, c.kept) << c.given;
    }
}

// The delay adds up to 0.2, 0.4 and 0.6, passing 0.5 in frame 3. The tween then starts with the
// full 0.2 s of that frame, not with the 0.1 s left over.
TEST_F(TweenTest, DelayEndsInTheThirdFrameWhichAddsItsWholeStep) {
    TweenHandle h = Tween::Create(1, 0.5f);
    auto t = h.GetValue();
    int startedAt = -1, frame = 0;
    h.AddOnStart([&] { startedAt = frame; });
    h.Push(UpdateType::Frame);
    EXPECT_EQ(startedAt, -1);
    for (frame = 1; frame <= 3; ++frame) rt->Frame();
    EXPECT_EQ(startedAt, 3);
    EXPECT_NEAR(t->Time(), 0.2f, 1e-6);
}

TEST_F(TweenTest, StopPauseAndCompletionCallbacksFireOnce) {
    TweenHandle h = Tween::Create(1);
    auto t = h.GetValue();
    int completed = 0, pauses = 0;
    h.AddOnComplete([&] { ++completed; }).AddOnPauseChanged([&](ITween*, bool) { ++pauses; });
    // Setting the state it already has raises nothing, hence one pause callback for two calls.
    t->SetPause(true);
    t->SetPause(true);
    EXPECT_EQ(pauses, 1);
    // The flag decides whether completion callbacks run. A second stop is silent, and none of this
    // needs the tween to be pushed.
    t->Stop(true);
    t->Stop(true);
    EXPECT_EQ(completed, 1);
    TweenHandle q = Tween::Create(1);
    q.AddOnComplete([&] { ++completed; });
    q.GetValue()->Stop(false);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CompleteEndsTheCurrentPassOnly) {
    int started = 0, completed = 0, newLoops = 0;
    // No frame is run in this test, so the 5 s delay is still pending at the first Complete, which
    // has to skip it and raise the start callback before ending the pass.
    TweenHandle h = Tween::Create(1, 5);
    auto t = h.GetValue();
    h.SetLoopType(LoopType::Repeat)
        .SetMaxLoopCount(2)
        .AddOnStart([&] { ++started; })
        .AddOnNewLoop([&](ITween*) { ++newLoops; })
        .AddOnComplete([&] { ++completed; });
    h.Push(UpdateType::Frame);
    t->Complete();  // ends pass 1 (starting first)
    EXPECT_EQ(started, 1);
    EXPECT_EQ(newLoops, 1);
    EXPECT_EQ(completed, 0);
    t->Complete();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t->IsCompleted());
}

TEST_F(TweenTest, MisuseIsLoggedOrRaisedWithTheFixedTexts) {
    TweenHandle h = Tween::Create(1);
    auto t = h.GetValue();
    h.Push(UpdateType::Frame);
    float v = 0;
    ProbeModule* m = Probe(&v);
    h.AddModule(m);
    EXPECT_EQ(CountLogs("TWEENING: Cannot AddModule module if Tween already pushed."), 1);
    EXPECT_EQ(t->ModuleCount(), 0);
    // Disposing a module that is already back in the pool throws, which is how the test can tell
    // that the refused AddModule returned it.
    EXPECT_THROW(m->Dispose(), std::logic_error);  // the rejected module went back to its pool
    t->Push(UpdateType::Frame);
    EXPECT_EQ(CountLogs("TWEENING: Tween already pushed."), 1);
    // The second call only logs, so a repeated Dispose is harmless to the caller.
    t->Dispose();
    t->Dispose();
    EXPECT_EQ(CountLogs("Tween.Dispose() called multiple times"), 1);

    TweenSequenceHandle empty = TweenSequence::Create(SequenceMode::Sequential);
    // The inner catch checks the message and rethrows, so that the outer macro can check the
    // exception type as well.
    EXPECT_THROW(
        {
            try {
                empty.Push(UpdateType::Frame);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "TweenSequence cannot start without tweens!");
                throw;
            }
        },
        std::runtime_error);
    TweenSequenceHandle s = TweenSequence::Create(SequenceMode::Sequential);
    TweenHandle a = Tween::Create(1), b = Tween::Create(1);
    s.Append(a);
    auto seq = s.GetValue();
    s.Push(UpdateType::Frame);
    s.Append(b);
    EXPECT_EQ(CountLogs("TWEENING: Cannot Append Tween if TweenSequence already pushed."), 1);
    EXPECT_EQ(seq->Count(), 1);
    // Unlike a single tween, which logs a repeated push, a sequence throws.
    try {
        seq->Push(UpdateType::Frame);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TweenSequence already pushed.");
    }
}

TEST_F(TweenTest, SequentialMembersStartInTheFrameAfterTheirPredecessorEnds) {
    int frame = 0, firstDone = -1, secondFirstUpdate = -1, seqDone = -1;
    TweenHandle a = Tween::Create(0.4f), b = Tween::Create(0.4f);
    a.AddOnComplete([&] { firstDone = frame; });
    b.AddOnUpdate([&] {
        if (secondFirstUpdate < 0) secondFirstUpdate = frame;
    });
    TweenSequenceHandle s = TweenSequence::Create(SequenceMode::Sequential);
    s.Append(a);
    s.Append(b);
    s.AddOnComplete([&] { seqDone = frame; });
    s.Push(UpdateType::Frame);
    EXPECT_FALSE(a.strongReferenceExist());  // the sequence owns its members
    EXPECT_EQ(secondFirstUpdate, -1);
    // Runs two frames past the expected end. The callbacks store the latest frame they ran in, so
    // a repeated completion in frame 5 or 6 would change the recorded number.
    for (frame = 1; frame <= 6; ++frame) rt->Frame();
    EXPECT_EQ(firstDone, 2);
    EXPECT_EQ(secondFirstUpdate, 3);
    EXPECT_EQ(seqDone, 4);  // b: 0.2 in frame 3, 0.4 (its end) in frame 4
}

TEST_F(TweenTest, ParallelCompletesWithItsLongestMember) {
    int seqDone = 0, shortDone = 0, longDone = 0, lateDone = 0;
    TweenHandle shortT = Tween::Create(0.2f), longT = Tween::Create(0.6f, 0.2f),
                late = Tween::Create(0.8f);  // MaxDuration equal to longT's: the first wins
    shortT.AddOnComplete([&] { ++shortDone; });
    longT.AddOnComplete([&] { ++longDone; });
    late.AddOnComplete([&] { ++lateDone; });
    TweenSequenceHandle s = TweenSequence::Create(SequenceMode::Parallel, {shortT, longT, late});
    // The delay counts towards the length: 0.2 plus 0.6 ties with the 0.8 of the last member, and
    // the earlier index is kept.
    EXPECT_EQ(s.GetValue()->longestTweenIndex(), 1);
    s.AddOnComplete([&] { ++seqDone; });
    s.Push(UpdateType::Frame);
    Frames(4);  // longT: delay over at 0.2 and its time includes that step: 0.8 > 0.6
    EXPECT_EQ(longDone, 1);
    EXPECT_EQ(seqDone, 1);
    EXPECT_EQ(lateDone, 1);  // stopped with callbacks by the sequence
    EXPECT_EQ(shortDone, 1);
}

TEST_F(TweenTest, ResetValuesReturnsModulesToTheirStart) {
    float v = 3;
    TweenHandle h = Tween::Create(1);
    h.AddModule(Probe(&v, false, 10));
    h.Push(UpdateType::Frame);
    Frames(2);
    // Two frames are 0.4 of the pass, so the probe writes 3 + 10 * 0.4 = 7; the reset brings it
    // back to the start value 3.
    EXPECT_NEAR(v, 7, 1e-4);
    h.ResetValuesIfAlive();
    EXPECT_FLOAT_EQ(v, 3);
}

TEST_F(TweenTest, ConstructorScopePushesAtItsEnd) {
    TweenHandle h;
    int started = 0;
    {
        TweenConstructor scope(1.0f, h, UpdateType::LateFrame);
        h.AddOnStart([&] { ++started; });
        EXPECT_EQ(started, 0);
    }
    // The push happens as the scope closes, and with no delay the start callback runs within it,
    // before any frame.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::LateFrame).RunningCount(), 1);
    EXPECT_FALSE(h.strongReferenceExist());
}

TEST_F(TweenTest, TimerStopRestartAndPooledStart) {
    int ends = 0;
    std::vector<float> ticks;
    auto timer = Timer::Create(
        0.4f, [&](Timer*) { ++ends; }, [&](Timer*, float e) { ticks.push_back(e); });
    // The return value tells whether a running timer was stopped, not whether the timer now runs.
    EXPECT_FALSE(timer->Restart());  // nothing to stop, but it starts
    EXPECT_TRUE(timer->IsRunning());
    // The duration is fixed while the timer runs, and the refused change leaves 0.4 in place.
    EXPECT_THROW(timer->set_Duration(2), std::runtime_error);
    EXPECT_FLOAT_EQ(timer->Duration(), 0.4f);
    EXPECT_FALSE(timer->Start());
    Frames(1);
    // Stopped at 0.2 of 0.4 s; the three frames that follow would have been enough to end it, so
    // they show that a stopped timer raises no end.
    EXPECT_TRUE(timer->Stop());
    EXPECT_FALSE(timer->IsRunning());
    Frames(3);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(timer->Start());
    Frames(2);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(ticks.back(), 0.4f, 1e-5);

    const int idleBefore = Timer::PooledIdleCount();
    int pooledEnds = 0;
    Timer::Start(
        0.2f, [&](Timer*) { ++pooledEnds; }, nullptr);
    // Both callbacks may be null: the timer still runs its time and goes back to the pool, so it
    // is counted below.
    Timer::Start(0.2f, nullptr, nullptr);
    Frames(1);
    EXPECT_EQ(pooledEnds, 1);
    EXPECT_EQ(Timer::PooledIdleCount(), idleBefore + 2);
}
