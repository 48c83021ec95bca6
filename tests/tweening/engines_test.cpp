/*
 * Pushes real tweens into the engines and checks which slots they take, what happens at capacity,
 * when in a frame they advance and what a handle still reaches once its tween has ended. A test
 * creates a tween through a handle, takes GetValue() before the push if it needs the object
 * afterwards, pushes, then steps time with Frames. Push itself runs one update, so expected update
 * counts are one above the number of frames stepped. SegmentedTest repeats this on a small
 * segmented engine, whose segment size comes from the project settings it installs first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tween_fixture.h"
#include "tweening/tween_sequence.h"
#include "tweening/tweening_project_settings.h"

using namespace brindle::tweening;
using tweentest::TweenTest;

namespace {

// The callbacks added by Counted hold references to these fields, so an instance has to outlive
// every later update or completion of its tween.
struct Counters {
    int started = 0, updated = 0, completed = 0;
};

// Returns the handle unpushed and still owning its tween, so the caller can push it to an engine
// or hand it to a sequence.
TweenHandle Counted(float duration, Counters& c) {
    TweenHandle h = Tween::Create(duration);
    h.AddOnStart([&c] { ++c.started; }).AddOnUpdate([&c] { ++c.updated; }).AddOnComplete([&c] {
        ++c.completed;
    });
    return h;
}

}  // namespace

TEST_F(TweenTest, StartUpCreatesFourEnginesOnTheKeptAliveObjectInOrder) {
    engine::SceneObject* go = TweenEngines::engineObject();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "tween_engine");
    EXPECT_EQ(go->scene(), rt->persistentScene());
    const auto& engines = TweenEngines::EnumerateEngines();
    ASSERT_EQ(engines.size(), 4u);
    const UpdateType order[] = {UpdateType::Frame, UpdateType::FixedStep, UpdateType::LateFrame,
                                UpdateType::Segmented};
    // The segmented engine's capacity is a product of segment count and segment size, in the way 3
    // segments of 2 tweens give 6 in SegmentedTest.
    const int capacities[] = {500, 500, 200, 100 * 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(engines[static_cast<size_t>(i)]->updateType(), order[i]);
        EXPECT_EQ(engines[static_cast<size_t>(i)]->MaxCount(), capacities[i]);
        EXPECT_EQ(&TweenEngines::GetEngine(order[i]), engines[static_cast<size_t>(i)]);
    }
}

TEST_F(TweenTest, FullEngineLogsOnceAndRunsOnlyTheFirstTwo) {
    // Takes over UpdateType::Frame: the pushes below land in this two-slot engine, as its running
    // count shows.
    auto* frame = TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), 2);
    Counters c[3];
    for (auto& k : c) Counted(1, k).Push(UpdateType::Frame);
    EXPECT_EQ(frame->RunningCount(), 2);
    EXPECT_EQ(CountLogs("TWEENING: Tweening engine \"Frame\" exceeded its capacity!"), 1);
    EXPECT_EQ(logs.back().type, engine::LogType::Error);
    Frames(2);
    EXPECT_EQ(c[0].updated, 3);  // push-time update plus two frames
    EXPECT_EQ(c[1].updated, 3);
    // The refused tween gets neither its start callback nor the update that a successful push
    // performs.
    EXPECT_EQ(c[2].started + c[2].updated, 0);
}

TEST_F(TweenTest, SlotsAreTakenFromZeroAndTheFreedSlotIsReusedFirst) {
    auto* frame = static_cast<FrameEngine*>(&TweenEngines::GetEngine(UpdateType::Frame));
    TweenHandle a = Tween::Create(0.1f);
    TweenHandle keep = Tween::Create(5.0f);
    // A push makes the handle give up its strong reference, so these shared pointers are taken
    // first; they keep the tweens valid as SlotOf arguments even after the engine has dropped one.
    auto ta = a.GetValue();
    auto tk = keep.GetValue();
    a.Push(UpdateType::Frame);
    keep.Push(UpdateType::Frame);
    EXPECT_EQ(frame->SlotOf(ta.get()), 0);
    EXPECT_EQ(frame->SlotOf(tk.get()), 1);
    Frames(1);  // a completes and leaves slot 0
    EXPECT_EQ(frame->SlotOf(ta.get()), -1);
    TweenHandle b = Tween::Create(1.0f);
    auto tb = b.GetValue();
    b.Push(UpdateType::Frame);
    // Slot 0 is filled again although slot 1 is still occupied; the new tween is not appended at
    // slot 2.
    EXPECT_EQ(frame->SlotOf(tb.get()), 0);
}

TEST_F(TweenTest, NoDelayTweenStartsDuringThePushOnEveryEngine) {
    for (UpdateType t :
         {UpdateType::Frame, UpdateType::FixedStep, UpdateType::LateFrame, UpdateType::Segmented}) {
        Counters c;
        // Starts as true so that the check below also fails if the start callback never runs.
        bool pushedSeenInStart = true;
        TweenHandle h = Counted(1, c);
        auto tween = h.GetValue();
        // The start callback runs inside Push, before the tween is marked as pushed: it reads
        // false here and true once Push has returned.
        h.AddOnStart([&](ITween* tw) { pushedSeenInStart = tw->Pushed(); });
        h.Push(t);
        EXPECT_EQ(c.started, 1) << UpdateTypeName(t);
        EXPECT_FALSE(pushedSeenInStart) << UpdateTypeName(t);
        EXPECT_TRUE(tween->Pushed());
    }
}

TEST_F(TweenTest, PausedTweenKeepsItsSlotAndTime) {
    Counters c;
    TweenHandle h = Counted(0.3f, c);
    auto t = h.GetValue();
    h.Push(UpdateType::Frame);
    Frames(1);
    h.SetPauseIfAlive(true);
    // Time is set far beyond the 0.3 duration, so only the pause can be holding back completion;
    // the first frame after resuming completes the tween.
    t->set_Time(5);  // past its duration: still not tested while paused
    Frames(3);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Frame).RunningCount(), 1);
    EXPECT_EQ(c.completed, 0);
    EXPECT_FLOAT_EQ(t->Time(), 5);
    h.SetPauseIfAlive(false);
    Frames(1);
    EXPECT_EQ(c.completed, 1);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Frame).RunningCount(), 0);
}

TEST_F(TweenTest, EnginesRunAtTheirPlaceInTheFrame) {
    Boot(0.05f);  // physics step 0.02: two or three steps per frame
    float fixedTime = 0, frameTime = 0, lateTime = 0;
    TweenHandle f = Tween::Create(100), x = Tween::Create(100), l = Tween::Create(100);
    auto tf = f.GetValue(), tx = x.GetValue(), tl = l.GetValue();
    f.Push(UpdateType::Frame);
    x.Push(UpdateType::FixedStep);
    l.Push(UpdateType::LateFrame);
    Frames(10);
    fixedTime = tx->Time();
    frameTime = tf->Time();
    lateTime = tl->Time();
    EXPECT_NEAR(frameTime, 0.5f, 1e-4);
    EXPECT_NEAR(lateTime, 0.5f, 1e-4);
    EXPECT_NEAR(fixedTime, 0.5f, 0.021f);  // whole physics steps only
    // The small offset keeps a rounded-down multiple, such as 0.4799999, from leaving a remainder
    // near 0.02; with it the remainder stays near 0.0001, inside the tolerance.
    EXPECT_NEAR(std::fmod(fixedTime + 1e-4f, 0.02f), 0, 1e-3);
}

TEST_F(TweenTest, StopAllWithoutCallbacksRemovesOnTheNextUpdate) {
    Counters c[2];
    Counted(1, c[0]).Push(UpdateType::Frame);
    Counted(1, c[1]).Push(UpdateType::LateFrame);
    TweenEngines::StopAllTweens(false);
    // Stopping only marks the tween here: it still counts as running until the engine's next
    // update removes it, without updating it again.
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Frame).RunningCount(), 1);
    Frames(1);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Frame).RunningCount(), 0);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::LateFrame).RunningCount(), 0);
    EXPECT_EQ(c[0].completed + c[1].completed, 0);
    EXPECT_EQ(c[0].updated, 1);  // only the push-time update
}

TEST_F(TweenTest, SecondPushThroughAHandleLogsAndThrows) {
    TweenHandle h = Tween::Create(1);
    h.Push(UpdateType::Frame);
    // The engine now keeps the tween alive, and the handle is left with a weak reference.
    EXPECT_FALSE(h.strongReferenceExist());
    try {
        h.Push(UpdateType::Frame);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Strong reference is already dispossed");
    }
    EXPECT_EQ(CountLogs("TWEENING: Tween already pushed."), 1);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Frame).RunningCount(), 1);
}

TEST_F(TweenTest, HandleOperationsNeverReachADisposedTween) {
    Counters c;
    TweenHandle member = Counted(0.2f, c);  // keeps its ownership inside the sequence
    TweenSequenceHandle seq = TweenSequence::Create(SequenceMode::Parallel, {member});
    seq.Push(UpdateType::Frame);
    Frames(2);  // completes and is dropped (disposed) by the engine
    EXPECT_EQ(c.completed, 1);
    ASSERT_NE(member.GetValue(), nullptr);  // the object still exists...
    EXPECT_FALSE(member.IsAlive());         // ...but it is gone for the handle
    member.StopIfAlive(true);
    member.CompleteIfAlive();
    // The count staying at 1 shows that neither the calls above nor this added callback reached
    // the disposed tween.
    member.AddOnCompleteIfAlive([&c](ITween*) { ++c.completed; });
    EXPECT_EQ(c.completed, 1);
    EXPECT_FALSE(seq.IsAlive());

    // A tween the engine dropped and destroyed: the weak handle reads as dead.
    TweenHandle h = Tween::Create(0.1f);
    // No shared pointer is taken this time, so the tween is destroyed as soon as the engine drops
    // it.
    h.Push(UpdateType::Frame);
    Frames(1);
    EXPECT_EQ(h.GetValue(), nullptr);
    h.StopIfAlive(true);  // nothing to reach
    TweenHandle empty = TweenHandle::Empty();
    empty.StopIfAlive(true);
    EXPECT_FALSE(empty.IsAlive());
}

// --- segmented engine -------------------------------------------------------------------------

class SegmentedTest : public TweenTest {
  protected:
    // The settings are installed before the engine is created, so that it works with segments of
    // two tweens; three such segments hold six.
    void SetUp() override {
        TweenTest::SetUp();
        settings_ = std::make_unique<TweeningProjectSettings>();
        settings_->_segmentSize = 2;
        TweeningProjectSettings::instance = settings_.get();
        seg = TweenEngines::CreateEngine<SegmentedEngine>(TweenEngines::engineObject(), 3);
    }
    // The static instance is a raw pointer into settings_, so it is cleared before the settings
    // are destroyed, which happens last.
    void TearDown() override {
        TweeningProjectSettings::instance = nullptr;
        TweenTest::TearDown();
        settings_.reset();
    }
    // Returns a shared pointer so that a test can still read the time and disposal state after the
    // engine has dropped the tween. The default duration is long enough not to end within a test.
    std::shared_ptr<Tween> PushOne(float duration = 100) {
        TweenHandle h = Tween::Create(duration);
        auto t = h.GetValue();
        h.Push(UpdateType::Segmented);
        return t;
    }
    std::unique_ptr<TweeningProjectSettings> settings_;
    SegmentedEngine* seg = nullptr;
};

TEST_F(SegmentedTest, OneSegmentPerFrameWithAllTimeSinceItsLastAdvance) {
    std::vector<std::shared_ptr<Tween>> t;
    // Five tweens fill the segments as 2, 2 and 1: t[0] and t[1], then t[2] and t[3], then t[4]
    // alone.
    for (int i = 0; i < 5; ++i) t.push_back(PushOne());
    EXPECT_EQ(seg->SegmentCount(), 3);
    EXPECT_EQ(seg->RunningCount(), 5);
    EXPECT_EQ(seg->MaxCount(), 6);
    Frames(1);  // segment 0 gets 0.2
    EXPECT_NEAR(t[0]->Time(), 0.2f, 1e-5);
    EXPECT_NEAR(t[2]->Time(), 0.0f, 1e-5);
    Frames(1);  // segment 1 gets 0.4
    EXPECT_NEAR(t[2]->Time(), 0.4f, 1e-5);
    EXPECT_NEAR(t[3]->Time(), 0.4f, 1e-5);
    Frames(2);  // segment 2, then segment 0 again (0.6 since its last advance)
    EXPECT_NEAR(t[4]->Time(), 0.6f, 1e-5);
    // Segment 0 had 0.2 from the first frame and now gets the 0.6 since then, 0.8 in all.
    EXPECT_NEAR(t[0]->Time(), 0.8f, 1e-5);
}

TEST_F(SegmentedTest, LateJoinerGetsTimeFromBeforeItWasAdded) {
    auto first = PushOne();
    Frames(1);              // segment advanced at t = 0.2
    Frames(1);              // t = 0.4: advanced again
    auto late = PushOne();  // joins segment 0, last advanced at 0.4
    Frames(1);              // t = 0.6
    // With a single segment every frame advances it, so the newcomer receives the segment's whole
    // interval, 0.6 - 0.4 = 0.2.
    EXPECT_NEAR(late->Time(), 0.2f, 1e-5);
    EXPECT_NEAR(first->Time(), 0.6f, 1e-5);
}

TEST_F(SegmentedTest, EmptiedSegmentIsRemovedAndTheNextOneRunsNextFrame) {
    auto a = PushOne(0.1f);
    auto b = PushOne(0.1f);
    auto c = PushOne(100);
    ASSERT_EQ(seg->SegmentCount(), 2);
    Frames(1);  // segment 0 completes both tweens and goes
    EXPECT_EQ(seg->SegmentCount(), 1);
    EXPECT_TRUE(a->IsDisposed());
    // Removing the emptied segment does not give its successor a turn in the same frame; c then
    // receives both frames' time at once, 0.4.
    EXPECT_NEAR(c->Time(), 0, 1e-6);
    Frames(1);
    EXPECT_NEAR(c->Time(), 0.4f, 1e-5);
}

TEST_F(SegmentedTest, FullSegmentsDropTheNextTween) {
    for (int i = 0; i < 6; ++i) PushOne();
    Counters c;
    Counted(1, c).Push(UpdateType::Segmented);
    EXPECT_EQ(CountLogs("TWEENING: SegmentedEngine: segements capacity exceeded!"), 1);
    EXPECT_EQ(c.started, 0);
    EXPECT_EQ(seg->RunningCount(), 6);
}

TEST_F(SegmentedTest, StopAllRemovesAtOnceAndStoppedTweensAreDroppedUndisposed) {
    auto a = PushOne();
    auto b = PushOne();
    // A stopped tween leaves at the next update with IsDisposed still false, unlike a completed
    // one, which the test above finds disposed.
    b->Stop(false);
    Frames(1);
    EXPECT_FALSE(b->IsDisposed());  // dropped without disposal
    EXPECT_EQ(seg->RunningCount(), 1);
    Counters c;
    Counted(5, c).Push(UpdateType::Segmented);
    // Here removal is immediate, with no frame needed, and passing true runs the completion
    // callback on the way out.
    seg->StopAll(true);
    EXPECT_EQ(c.completed, 1);
    EXPECT_EQ(seg->RunningCount(), 0);
}

// Tweens ending in the same update leave the others in their order and their slots; a tween
// pushed by a completion callback waits for the next update; the engine's count follows.
TEST_F(TweenTest, TweensEndingTogetherLeaveTheOthersInOrder) {
    auto* frame = TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), 8);
    std::vector<std::string> order;
    std::vector<std::shared_ptr<ITween>> tweens;
    for (int i = 0; i < 6; ++i) {
        const bool ends = i % 2 == 0;  // 0, 2 and 4 end in the first frame
        TweenHandle h = Tween::Create(ends ? 0.001f : 100.0f);
        h.AddOnUpdate([&order, i] { order.push_back(std::to_string(i)); });
        tweens.push_back(h.GetValue());
        h.Push(UpdateType::Frame);
    }
    int lateUpdates = 0;
    // This runs while the engine is in the middle of its update, so the push changes the slots
    // during the walk over them.
    tweens[2]->Completed().Add([&](ITween*) {
        TweenHandle late = Tween::Create(100.0f);
        late.AddOnUpdate([&lateUpdates] { ++lateUpdates; });
        late.Push(UpdateType::Frame);
    });
    // Discards the entries written by the push-time updates, leaving only those of the coming
    // frame.
    order.clear();
    Frames(1);
    // The engine walks its slots from highest to lowest, and a tween that ends in this frame still
    // gets its last update.
    EXPECT_EQ(order, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(lateUpdates, 1);  // its push-time update only
    // Three long tweens remain, plus the one pushed by the callback.
    EXPECT_EQ(frame->RunningCount(), 4);
    // Survivors are not moved down to close the gaps: 1 and 5 keep the slots they were given at
    // the push.
    EXPECT_EQ(frame->SlotOf(tweens[1].get()), 1);
    EXPECT_EQ(frame->SlotOf(tweens[5].get()), 5);
    EXPECT_EQ(frame->SlotOf(tweens[2].get()), -1);
    order.clear();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"5", "3", "1"}));
    EXPECT_EQ(lateUpdates, 2);
    EXPECT_EQ(frame->RunningCount(), 4);
}
