/*
 * Boots small scenes written as JSON and checks the components that build and run tweens from
 * serialized data. A runner takes its tween from an asset or from its own fields, binds it to the
 * transform named in its blackboard, and plays it when enabled or when Run is called. The helpers
 * assemble the scene text, with component ids derived from object ids so that one object can refer
 * to another's transform. Frames are 0.25 s, so a one second tween is half way after two steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/asset_database.h"
#include "engine/core/transform.h"
#include "runner_fixture.h"
#include "tweening/tween_engines.h"
#include "tweening/tween_runner.h"
#include "tweening/tween_sequence_runner.h"
#include "tweening/tweening_extentions.h"

using namespace brindle::tweening;
using engine::Vector3;
using tweentest::RunnerTest;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Scales its blackboard's transform to 3 over one second.
const char* kGrow = R"({"type": "brindle.Tweening.Runtime.TweenObject", "fields": {
  "_inlineTween": {"_baseData": {"duration": 1},
    "_tweenModules": [{"type": "brindle.Tweening.Runtime.ScaleModule",
                       "fields": {"_scale": [3, 3, 3]}}]}}})";

// Moves its blackboard's transform by (4, 0, 0) over one second.
const char* kStep = R"({"type": "brindle.Tweening.Runtime.TweenObject", "fields": {
  "_inlineTween": {"_baseData": {"duration": 1},
    "_tweenModules": [{"type": "brindle.Tweening.Runtime.PositionModule",
                       "fields": {"_vector": [4, 0, 0], "_relativeValues": true}}]}}})";

// The component id is ten times the object id, and target is a component id too: 10 means the
// transform of box 1. Extra fields are raw JSON placed after the blackboard, and the comma is left
// out when there are none, since a trailing comma would spoil the JSON.
std::string Runner(int id, const std::string& name, int target, const std::string& fields) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "components": [{"id": )" + std::to_string(id * 10) +
           R"(, "type": "brindle.Tweening.Runtime.TweenRunner", "fields": {"_blackboard":
             {"transformTarget": {"component": )" +
           std::to_string(target) + "}}" + (fields.empty() ? "" : ", ") + fields + "}}]}";
}

// Lists its transform explicitly to give it a known id, ten times the object's, for runners to
// point at.
std::string Box(int id, const std::string& name) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "components": [{"id": )" + std::to_string(id * 10) +
           R"(, "type": "engine.Transform"}]})";
}

}  // namespace

TEST_F(RunnerTest, RunnersPlayOnEnableFromASharedTweenObjectAndDisablingStopsAndResets) {
    h.WriteFile("tweens/grow.json", kGrow);
    // Both runners use the same asset but need their own target and timing, so neither may disturb
    // the other. The automatic action is given once by name and once as a number, and both start
    // the tween on enabling.
    BootScene(R"({"objects": [)" + Box(1, "A") + "," + Box(2, "B") + "," +
              Runner(3, "RunA", 10,
                     R"("_onEnable": "Play", "_tweenObject": {"asset": "tweens/grow.json"})") +
              "," +
              Runner(4, "RunB", 20,
                     R"("_onEnable": 4, "_tweenObject": {"asset": "tweens/grow.json"},
                        "_overrideBaseData": true, "_baseData": {"duration": 2})") +
              "]}");
    auto* a = Object("A")->transform();
    auto* b = Object("B")->transform();
    auto* runA = Find<TweenRunner>("RunA");
    ASSERT_NE(runA, nullptr);
    EXPECT_EQ(runA->executionOrder(), -100);
    EXPECT_EQ(runA->OnDisableBehaviour(), AutoBehaviour::Stop | AutoBehaviour::Reset);
    int completed = 0;
    runA->TweenCompleted().Add([&](ITween*) { ++completed; });

    h.Step(2);
    ExpectVec(a->localScale(), Vector3(2));     // half of one second
    ExpectVec(b->localScale(), Vector3(1.5f));  // a quarter of its own two seconds
    // Disabling stops and resets at once: the scale is back at 1 before another frame has run, and
    // completion is not reported.
    Object("RunA")->SetActive(false);
    ExpectVec(a->localScale(), Vector3(1));  // back at the start values
    // Together with the first two steps this makes 2 s, exactly the overridden duration of the
    // second runner.
    h.Step(6);
    ExpectVec(a->localScale(), Vector3(1));
    EXPECT_EQ(completed, 0);
    ExpectVec(b->localScale(), Vector3(3));  // the other runner's target went on to the end
}

TEST_F(RunnerTest, RunTwiceRunsTwoTweensUnlessStopIsPartOfRun) {
    h.WriteFile("tweens/step.json", kStep);
    // The runners differ only in what Run does: the first keeps the default and the second also
    // stops the tween already running.
    BootScene(
        R"({"objects": [)" + Box(1, "A") + "," + Box(2, "B") + "," +
        Runner(3, "Twice", 10, R"("_tweenObject": {"asset": "tweens/step.json"})") + "," +
        Runner(4, "Restart", 20, R"("_tweenObject": {"asset": "tweens/step.json"}, "_onRun": 5)") +
        "]}");
    auto* twice = Find<TweenRunner>("Twice");
    auto* restart = Find<TweenRunner>("Restart");
    int played = 0, started = 0, completed = 0;
    for (TweenRunner* r : {twice, restart}) {
        r->TweenPlayed().Add([&](ITween*) { ++played; });
        r->TweenStarted().Add([&](ITween*) { ++started; });
        r->TweenCompleted().Add([&](ITween*) { ++completed; });
    }
    twice->Run();
    restart->Run();
    // Half a second takes both boxes to x = 2, which becomes the start of the next relative tween:
    // 2 + 4 = 6.
    h.Step(2);
    twice->Run();
    restart->Run();  // stops the first without callbacks, starts again from where it got to
    EXPECT_EQ(played, 4);
    EXPECT_EQ(started, 4);
    h.Step(8);
    // Both second tweens started half way (at 2) and went on by their offset; on A the first
    // tween ran to its end too (one more completion), its last writes overwritten by the newer.
    ExpectVec(Object("A")->transform()->position(), Vector3(6, 0, 0));
    ExpectVec(Object("B")->transform()->position(), Vector3(6, 0, 0));
    // Two completions come from the first runner, whose tweens both reach their end, and one from
    // the second, whose first tween was stopped silently.
    EXPECT_EQ(completed, 3);
    std::shared_ptr<ITween> tween;
    // After everything has ended the runner still exists but has no live tween to give out.
    EXPECT_FALSE(TweenRunnerBase::TryGetAliveTween(*twice, tween));
}

TEST_F(RunnerTest, SequenceRunnerAppendsOnlyTheTweensEnabledInSequence) {
    h.WriteFile("tweens/seq.json", R"({"type": "brindle.Tweening.Runtime.TweenSequenceObject",
      "fields": {"_inlineTweens": [{"_baseData": {"duration": 1}}, {"_baseData": {"duration": 2}}]}})");
    // Relative scaling by 2 makes the moment of capture visible: members that captured their start
    // in turn would end at 5 instead of 3.
    const std::string grow = R"({"type": "brindle.Tweening.Runtime.ScaleModule",
                                 "fields": {"_scale": [2, 2, 2], "_relativeValues": true}})";
    // The scene is spelled out by hand because the helper above only writes single tween runners.
    // The middle member is switched off, which leaves two of half a second each.
    BootScene(R"({"objects": [)" + Box(1, "A") + R"(,
      {"id": 2, "name": "Seq", "components": [{"id": 20,
        "type": "brindle.Tweening.Runtime.TweenSequenceRunner", "fields": {
        "_tweenSourceType": "InlineTween", "_sequenceMode": "Sequential",
        "_blackboard": {"transformTarget": {"component": 10}},
        "_inlineTweens": [
          {"_baseData": {"duration": 0.5}, "_tweenModules": [)" +
              grow + R"(]},
          {"_enabledInSequence": false, "_baseData": {"duration": 0.5}, "_tweenModules": [)" +
              grow + R"(]},
          {"_baseData": {"duration": 0.5}, "_tweenModules": [)" +
              grow + R"(]}]}}]},
      {"id": 3, "name": "FromAsset", "components": [{"id": 30,
        "type": "brindle.Tweening.Runtime.TweenSequenceRunner", "fields": {
        "_tweenSourceType": "SequenceObject", "_tweenSequenceObject": {"asset": "tweens/seq.json"}}}]}
    ]})");
    auto* seq = Find<TweenSequenceRunner>("Seq");
    seq->Run();
    ASSERT_EQ(seq->sequenceHandle().GetValue()->Count(), 2);
    // Four steps are one second, just enough for both enabled members to play one after the other.
    h.Step(4);
    // Both members captured their start when the sequence was built: each scales 1 -> 3.
    ExpectVec(Object("A")->transform()->localScale(), Vector3(3));

    auto* fromAsset = Find<TweenSequenceRunner>("FromAsset");
    fromAsset->Run();
    auto s = fromAsset->sequenceHandle().GetValue();
    // Neither this runner's JSON nor the asset's names a mode, so the value seen here is a
    // default.
    EXPECT_EQ(s->mode(), SequenceMode::Sequential);  // the asset's mode, not the runner's
    EXPECT_EQ(s->Count(), 2);
}

TEST_F(RunnerTest, ConstructTweenAndCompleteJumpsToTheEndWithoutTheRunnersCallbacks) {
    h.WriteFile("tweens/grow.json", kGrow);
    BootScene(R"({"objects": [)" + Box(1, "A") + "," +
              Runner(2, "Run", 10, R"("_tweenObject": {"asset": "tweens/grow.json"})") + "]}");
    auto* run = Find<TweenRunner>("Run");
    int callbacks = 0;
    run->TweenPlayed().Add([&](ITween*) { ++callbacks; });
    run->TweenCompleted().Add([&](ITween*) { ++callbacks; });
    std::unique_ptr<ITweenHandle> handle;
    // Brings the target to its end values without any frame being run. The tween is built from the
    // runner's data, yet the listeners added to the runner hear nothing of it.
    TweeningExtentions::ConstructTweenAndComplete(*run, handle, false);
    ExpectVec(Object("A")->transform()->localScale(), Vector3(3));
    EXPECT_EQ(callbacks, 0);

    // Constructing again stops (or completes) the previous one first.
    Object("A")->transform()->set_localScale(Vector3(1));
    // The same handle is passed again so that the call can deal with the tween built before. The
    // scale was put back to 1 first, so two steps bring it half way to 3.
    TweeningExtentions::ConstructTweenAndPush(*run, handle, false);
    h.Step(2);
    ExpectVec(Object("A")->transform()->localScale(), Vector3(2));
    // The last argument asks for the previous tween to be completed instead of just stopped, which
    // moves the scale from 2 straight to 3. The new tween is only built and waits for a push.
    TweeningExtentions::ConstructTween(*run, handle, true);
    ExpectVec(Object("A")->transform()->localScale(), Vector3(3));
    EXPECT_FALSE(handle->Value()->Pushed());
}

TEST_F(RunnerTest, MissingTweenObjectFailsUnlessTheRunnerHasItsOwnTiming) {
    BootScene(R"({"objects": [)" + Box(1, "A") + "," + Runner(2, "Run", 10, "") + "]}");
    auto* run = Find<TweenRunner>("Run");
    // The runner's source is an asset by default and none is set here, so running it is an error.
    EXPECT_THROW(run->Run(), std::runtime_error);
    // With its own base data the runner has a duration to work with and no longer needs the asset.
    run->set_OverrideBaseData(true);
    run->Run();  // no modules: changes nothing
    EXPECT_TRUE(run->tweenHandle().IsAlive());
    // A value outside the enumeration, as damaged scene data might hold, is rejected when the
    // tween is built instead of being treated as one of the known sources.
    run->_tweenSource = static_cast<TweenRunner::TweenSourceType>(7);
    EXPECT_THROW(run->ConstructTween(), std::out_of_range);
}
