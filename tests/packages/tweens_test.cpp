/*
 * Runs short tweens and sequences on scene objects, steps a counted number of frames, and compares
 * positions, scales, alpha and callback counters with values worked out by hand. The arithmetic
 * rests on a frame of 0.125 s, so four frames are half of a one-second tween; a different step
 * would invalidate nearly all the expected numbers. Settings such as ease, delay and loops are
 * chained right after the tween is created, before a frame passes. Handles and target-wide kills
 * are then used to check when a tween stops counting as active.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "packages/tweens.h"
#include "engine/ui/canvas.h"
#include "packages_fixture.h"
#include "tweening/tween_engines.h"

using namespace engine;
using namespace engine::packages;
using packagestest::PackagesTest;
namespace tw = brindle::tweening;

namespace {
// Reads the engine shared by all tweens that update per frame, so an exact count is only right
// while nothing else is running on it.
int FrameEngineCount() {
    return tw::TweenEngines::GetEngine(tw::UpdateType::Frame).RunningCount();
}
}  // namespace

TEST_F(PackagesTest, ScaleRunsOnTheFrameEngineWithTheDefaultOutQuadEase) {
    Transform* t = Make("box");
    int completed = 0, updates = 0;
    TweenRef ref =
        Tweens::Scale(t, 3.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
    // The tween is registered as soon as it is created, before the first frame is stepped.
    EXPECT_EQ(FrameEngineCount(), 1);
    Frames(4);  // half way: out-quadratic gives 0.75
    // Out-quadratic is 1 - (1 - t)^2: at t = 0.5 that is 0.75, so the scale going from 1 to 3
    // stands at 2.5. No ease is set above, which makes this a check of the default.
    EXPECT_NEAR(t->localScale().x, 1 + 2 * 0.75f, 1e-4);
    EXPECT_TRUE(ref.IsActive());
    Frames(4);
    EXPECT_FLOAT_EQ(t->localScale().y, 3);
    EXPECT_EQ(completed, 1);
    // One second is eight frames, with at least one update each; the bound leaves room for an
    // extra call.
    EXPECT_GE(updates, 8);
    // Two more frames let the engine drop the finished tween, and show that completion is not
    // reported again.
    Frames(2);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_EQ(FrameEngineCount(), 0);
    EXPECT_EQ(completed, 1);
}

TEST_F(PackagesTest, ATweenStartsFromWhereItsTargetIsWhenItsDelayEnds) {
    Transform* t = Make("box");
    std::vector<float> seen;
    Tweens::Move(t, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(EaseType::Linear).OnUpdate([&] {
        seen.push_back(t->position().x);
    });
    // Two frames are 0.25 s, still inside the 0.5 s delay, so the move below happens before the
    // tween has started.
    Frames(2);
    t->set_position({6, 0, 0});  // moved by someone else before the tween begins
    // The rest of the delay takes 2 frames and the tween 8, so 14 frames are enough to finish.
    Frames(14);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(t->position().x, 10);
    // A start value captured at creation would be 0 and give samples below 6; reading it when the
    // delay ends keeps all of them between 6 and 10.
    for (float x : seen) EXPECT_GE(x, 6 - 1e-4f);
}

TEST_F(PackagesTest, EndlessRestartLoopRunsUntilKilledAndNeverCompletes) {
    Transform* t = Make("button");
    int completed = 0;
    TweenRef bounce = Tweens::Scale(t, 2.0f, 0.5f)
                          .SetEase(AnimationCurve::Linear(0, 0, 1, 1))
                          .SetLoops(-1, LoopMode::Restart)
                          .OnComplete([&] { ++completed; });
    float minSeen = 10, maxSeen = 0;
    // A pass of 0.5 s takes 4 frames, so 40 frames cover ten passes, enough to tell an endless
    // loop from one with a finite count.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        minSeen = std::min(minSeen, t->localScale().x);
        maxSeen = std::max(maxSeen, t->localScale().x);
    }
    EXPECT_TRUE(bounce.IsActive());
    // Progress moves by a quarter per frame, so the samples nearest the ends of a pass are 1.25
    // and 1.75 whichever side of the restart a frame falls on.
    EXPECT_LE(minSeen, 1.25f);  // every pass restarts from 1
    EXPECT_GE(maxSeen, 1.75f);
    bounce.Kill();
    // A plain kill leaves the target where it is, so the value read here must still hold five
    // frames later.
    const float frozen = t->localScale().x;
    Frames(5);
    EXPECT_FALSE(bounce.IsActive());
    EXPECT_FLOAT_EQ(t->localScale().x, frozen);
    EXPECT_EQ(completed, 0);
    bounce.Kill();  // a second kill is harmless
    TweenRef empty;
    empty.Kill();
}

TEST_F(PackagesTest, LoopModes) {
    struct Case {
        LoopMode mode;
        int loops;
        float end;
    };
    // Two passes of 1 -> 2: restart ends at 2, yoyo comes back to 1, incremental goes on to 3.
    for (const Case& c : {Case{LoopMode::Restart, 2, 2}, Case{LoopMode::Yoyo, 2, 1},
                          Case{LoopMode::Incremental, 2, 3}}) {
        Transform* t = Make("box", {1, 0, 0});
        int completed = 0;
        Tweens::MoveX(t, 2, 0.5f).SetLoops(c.loops, c.mode).OnComplete([&] { ++completed; });
        // Two passes of 0.5 s need 8 frames; the other four would expose a third pass or a second
        // completion.
        Frames(12);
        EXPECT_NEAR(t->position().x, c.end, 1e-4) << static_cast<int>(c.mode);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(PackagesTest, KillByTargetReachesItsTweensAndSequencesOnly) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int completedA = 0;
    Tweens::Scale(a, 2.0f, 1.0f).OnComplete([&] { ++completedA; });
    Tweens::Move(a, {0, 5, 0}, 1.0f);
    // The sequence counts as one playing item for its target, although the step that scales that
    // target comes after a delay with no target of its own.
    Sequence s;
    s.Append(Tweens::Delay(0.25f)).Append(Tweens::Scale(a, 4.0f, 1.0f));
    s.Play();
    TweenRef other = Tweens::Scale(b, 2.0f, 1.0f);
    Frames(2);
    EXPECT_EQ(Tweens::PlayingCount(a), 3);
    // The scale, the move and the sequence make three; the tween on the other object is not
    // included.
    EXPECT_EQ(Tweens::Kill(a), 3);
    // Ten frames are 1.25 s, long enough for a surviving tween to reach its end, so values short
    // of the end prove that the kill worked.
    Frames(10);
    EXPECT_LT(a->localScale().x, 2);
    EXPECT_LT(a->position().y, 5);
    EXPECT_EQ(completedA, 0);
    EXPECT_FLOAT_EQ(b->localScale().x, 2);

    // Killing with completion jumps to the end and runs the completion callbacks.
    Tweens::Scale(a, 5.0f, 1.0f).OnComplete([&] { ++completedA; });
    Frames(1);
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_FLOAT_EQ(a->localScale().x, 5);
    EXPECT_EQ(completedA, 1);
    // The completed tween is already gone, so a further kill finds nothing to count.
    EXPECT_EQ(Tweens::Kill(a), 0);
}

TEST_F(PackagesTest, SequenceAppendsStepsAndJoinsTweensWithinAStep) {
    // The bonus block: forward while spinning, then down while spinning again.
    Transform* block = Make("block");
    int completed = 0;
    std::vector<float> yDuringFirstStep;
    Sequence s;
    // Join puts a tween beside the step appended last. The first step lasts 1 s, for both the move
    // and four turns of 0.25 s; the second lasts 0.5 s, for the drop and two turns.
    s.Append(Tweens::Move(block, {0, 0, 10}, 1.0f).SetEase(EaseType::Linear).OnUpdate([&] {
         yDuringFirstStep.push_back(block->position().y);
     }))
        .Join(Tweens::Rotate(block, {360, 0, 0}, 0.25f, RotateMode::FastBeyond360)
                  .SetEase(EaseType::Linear)
                  .SetLoops(4))
        .Append(Tweens::MoveY(block, -5, 0.5f).SetEase(EaseType::Linear))
        .Join(Tweens::Rotate(block, {360, 0, 0}, 0.25f, RotateMode::FastBeyond360)
                  .SetEase(EaseType::Linear)
                  .SetLoops(2))
        .OnComplete([&] { ++completed; });
    TweenRef ref = s.Play();
    Frames(4);
    // Four frames are half of the first step, so z is about 5; one frame moves it by 1.25, and the
    // tolerance stays below that.
    EXPECT_NEAR(block->position().z, 5, 0.7f);
    // A quarter turn in flight means the rotation really passes through the far side.
    bool turned = false;
    // A turn takes two frames, so a single sample may land on a whole turn and look unrotated; one
    // of two neighbouring samples has to be well away from it.
    for (int i = 0; i < 2 && !turned; ++i) {
        Frames(1);
        turned = Angle(block->rotation(), IdentityRotation()) > 30;
    }
    EXPECT_TRUE(turned);
    Frames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_NEAR(block->position().z, 10, 1e-3);  // the second step kept z where the first left it
    EXPECT_NEAR(block->position().y, -5, 1e-3);
    EXPECT_LT(Angle(block->rotation(), IdentityRotation()), 0.5f);
    // The drop belongs to the second step, so y must not have moved while the first was reporting.
    for (float y : yDuringFirstStep) EXPECT_FLOAT_EQ(y, 0);
}

TEST_F(PackagesTest, SequenceCallbacksAndIntervals) {
    std::vector<std::string> order;
    Sequence s;
    s.AppendCallback([&] { order.push_back("start"); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { order.push_back("after interval"); })
        .Append(Tweens::Value(0.0f, 1.0f, 0.25f, [](float) {}))
        .OnComplete([&] { order.push_back("done"); });
    s.Play();
    // Two frames are 0.25 s, half of the interval, so only the callback in front of it has run.
    Frames(2);
    EXPECT_EQ(order, std::vector<std::string>{"start"});
    Frames(10);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "after interval", "done"}));

    // An empty sequence ends at once.
    int emptyDone = 0;
    Sequence empty;
    empty.OnComplete([&] { ++emptyDone; });
    // Play itself runs the completion callback here: no frame is stepped before the counter is
    // checked.
    EXPECT_FALSE(empty.Play().IsActive());
    EXPECT_EQ(emptyDone, 1);
}

TEST_F(PackagesTest, ValueTweensRoundIntegersAndEndOnTheirTarget) {
    std::vector<int> coins;
    Tweens::Value(0, 1500, 1.0f, [&](int v) { coins.push_back(v); }).SetEase(EaseType::Linear);
    float curveValue = -1;
    // The keys are time, value and two flat tangents: 1.5 at half time, then back to 1 at the end.
    AnimationCurve overshoot({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    Tweens::Value(0.0f, 10.0f, 1.0f, [&](float v) { curveValue = v; }).SetEase(overshoot);
    Frames(4);
    // At 0.5 s the curve gives 1.5, so 0 to 10 becomes 15; clamping the eased value to 1 would
    // give 10.
    EXPECT_NEAR(curveValue, 15, 1e-3);  // the curve decides, beyond the end value too
    Frames(6);
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(coins.back(), 1500);
    EXPECT_TRUE(std::is_sorted(coins.begin(), coins.end()));
    EXPECT_NEAR(curveValue, 10, 1e-4);
}

TEST_F(PackagesTest, CanvasGroupFadeAndZeroLengthTweens) {
    SceneObject* panel = SceneObject::Create("panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    group->set_alpha(1);
    int done = 0;
    Tweens::Fade(group, 0, 0.25f).OnComplete([&] { ++done; });
    Frames(1);
    EXPECT_NEAR(group->alpha(), 1 - 0.75f, 1e-4);  // out-quadratic at half way
    Frames(2);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_EQ(done, 1);

    // Content may give a tween no length: it still ends, on the next frame, with its callback.
    Tweens::Fade(group, 1, 0).OnComplete([&] { ++done; });
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_EQ(done, 2);
}

TEST_F(PackagesTest, TweensOnDestroyedOrMissingTargetsEndQuietly) {
    Transform* t = Make("doomed");
    int completed = 0;
    TweenRef ref = Tweens::Scale(t, 2.0f, 1.0f).OnComplete([&] { ++completed; });
    Frames(2);
    Object::Destroy(t->sceneObject());
    Frames(10);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_EQ(completed, 0);
    // Checked before the null target below, which does log an error.
    EXPECT_EQ(Errors(), 0);

    // Never set: an error in the log and the frame goes on.
    TweenRef broken = Tweens::Scale(nullptr, 2.0f, 1.0f);
    EXPECT_NO_THROW(Frames(3));
    EXPECT_FALSE(broken.IsActive());
    EXPECT_TRUE(harness->HasLog(LogType::Error, "ScaleModule"));
}
