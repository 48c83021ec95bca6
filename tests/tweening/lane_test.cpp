// Tweens the engine updates in its own arrays ("laned") against twins that update themselves
// (kept out of the lane by an update listener that does nothing): the same values, frame by
// frame and bit for bit, and the same callbacks, whatever is done to them from outside and from
// callbacks during the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "tween_fixture.h"
#include "tweening/modules/value_module.h"

using namespace brindle::tweening;
using tweentest::TweenTest;

namespace {

// What a tween's setter and callbacks leave behind.
struct Probe {
    std::vector<float> values;
    std::vector<std::string> events;
    bool throwOnSet = false;
    std::function<void()> onSet;  // run after the write (a setter's side effect)
    void Set(float v) {
        if (throwOnSet) throw std::runtime_error("setter failed");
        values.push_back(v);
        if (onSet) {
            const std::function<void()> f = onSet;  // it may replace itself
            f();
        }
    }
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

struct Shape {
    Ease::Function ease = &Easing::Linear;
    float duration = 3;
    float delay = 0;
    LoopType loopType = LoopType::None;
    int loops = 1;
    bool ignoreTimescale = false;
};

std::shared_ptr<Tween> Start(Probe& p, const Shape& s, bool laned) {
    BaseTweenData data;
    data.duration = s.duration;
    data.delay = s.delay;
    data.loopType = s.loopType;
    data.maxLoopsCount = s.loops;
    data.ignoreTimescale = s.ignoreTimescale;
    TweenHandle h = Tween::Create(data);
    Probe* probe = &p;
    h.SetEase(Ease(s.ease))
        .AddModule(ValueModule<float>::Get(
            [] { return 2.0f; }, [probe](const float& v) { probe->Set(v); },
            [](const float& a, const float& b, float t) { return a + (b - a) * t; }, 7.0f))
        .AddOnStart([probe] { probe->events.push_back("start"); })
        .AddOnNewLoop([probe](ITween*) { probe->events.push_back("loop"); })
        .AddOnComplete([probe] { probe->events.push_back("complete"); });
    if (!laned) h.AddOnUpdate([] {});
    std::shared_ptr<Tween> t = h.GetValue();
    h.Push(UpdateType::Frame);
    return t;
}

struct Case {
    const char* name;
    Shape shape;
    // Done to both tweens before the given frame (0: nothing).
    int at;
    std::function<void(Tween&)> action;
};

}  // namespace

TEST_F(TweenTest, LanedTweensMatchTweensThatUpdateThemselves) {
    const auto none = [](Tween&) {};
    const Case cases[] = {
        {"linear", {}, 0, none},
        {"quadratic out, ping-pong 3",
         {&Easing::Quadratic::Out, 1.5f, 0, LoopType::PingPong, 3},
         0,
         none},
        {"elastic, repeat endless", {&Easing::Elastic::InOut, 1, 0, LoopType::Repeat, -1}, 0, none},
        {"delayed, unscaled", {&Easing::Back::Out, 2, 0.7f, LoopType::None, 1, true}, 0, none},
        {"time set", {&Easing::Cubic::In}, 4, [](Tween& t) { t.set_Time(2.5f); }},
        {"paused and resumed", {}, 3, [](Tween& t) { t.SetPause(true); }},
        {"duration written", {}, 5, [](Tween& t) { t.Duration = 1.2f; }},
        {"ease changed", {}, 4, [](Tween& t) { t.set_ease(Ease(&Easing::Sinusoidal::InOut)); }},
        {"direction flipped", {}, 4, [](Tween& t) { t.set_Direction(-1); }},
        {"stopped with callbacks", {}, 6, [](Tween& t) { t.Stop(true); }},
        {"completed",
         {&Easing::Quadratic::In, 3, 0, LoopType::PingPong, 4},
         6,
         [](Tween& t) { t.Complete(); }},
        {"update listener added", {}, 4, [](Tween& t) { t.Updated().Add([](ITween*) {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(0.2f);
        Probe laned, self;
        std::shared_ptr<Tween> a = Start(laned, c.shape, true);
        std::shared_ptr<Tween> b = Start(self, c.shape, false);
        bool wasLaned = false;
        for (int frame = 1; frame <= 40; ++frame) {
            if (frame == c.at) {
                c.action(*a);
                c.action(*b);
                if (a->Paused()) {
                    Frames(3);
                    a->SetPause(false);
                    b->SetPause(false);
                }
            }
            Frames(1);
            wasLaned = wasLaned || a->InLane();
            EXPECT_FALSE(b->InLane());
            ASSERT_EQ(a->Time(), b->Time()) << "frame " << frame;
            ASSERT_EQ(a->Progress(), b->Progress()) << "frame " << frame;
        }
        EXPECT_TRUE(wasLaned);
        EXPECT_TRUE(SameBits(laned.values, self.values));
        EXPECT_EQ(laned.events, self.events);
        EXPECT_EQ(a->Stopped(), b->Stopped());
    }
}

TEST_F(TweenTest, LanedTweensFollowTheTimeScaleOrIgnoreIt) {
    Probe scaled, unscaled, scaledSelf;
    Shape s;
    s.duration = 10;
    std::shared_ptr<Tween> a = Start(scaled, s, true);
    std::shared_ptr<Tween> c = Start(scaledSelf, s, false);
    s.ignoreTimescale = true;
    std::shared_ptr<Tween> b = Start(unscaled, s, true);
    Frames(2);
    engine::Time::set_timeScale(0.5f);
    Frames(5);
    EXPECT_TRUE(a->InLane());
    EXPECT_TRUE(b->InLane());
    EXPECT_FLOAT_EQ(a->Time(), 0.4f + 5 * 0.1f);
    EXPECT_FLOAT_EQ(b->Time(), 0.4f + 5 * 0.2f);
    EXPECT_TRUE(SameBits(scaled.values, scaledSelf.values));
    engine::Time::set_timeScale(1);
}

// The walk's removals only empty entries and one compaction closes the gaps at its end: tweens
// stopped, started and ended from inside callbacks in the middle of runs of laned tweens.
TEST_F(TweenTest, CallbacksDuringTheWalkStopAndStartLanedTweens) {
    auto* frame = TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), 16);
    Shape longShape;
    longShape.duration = 100;
    Probe p[8];
    std::vector<std::shared_ptr<Tween>> t;
    for (int i = 0; i < 8; ++i) {
        Shape s = longShape;
        if (i == 5) s.duration = 1.0f;  // ends in the fifth frame
        t.push_back(Start(p[i], s, true));
    }
    Frames(2);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(t[static_cast<size_t>(i)]->InLane()) << i;

    // When 5 completes (the walk goes from 7 down), it stops 2 (not yet visited this frame) and
    // 6 (already updated), and starts a new tween, which waits for the next frame.
    Probe late;
    std::shared_ptr<Tween> lateTween;
    t[5]->Completed().Add([&](ITween*) {
        t[2]->Stop(false);
        t[6]->Stop(false);
        lateTween = Start(late, longShape, true);
    });
    // 3's setter stops 1, which is laned and later in the same run of alike entries.
    p[3].onSet = [&] {
        if (t[5]->Stopped()) t[1]->Stop(false);
    };
    const size_t before2 = p[2].values.size(), before6 = p[6].values.size();
    Frames(3);
    EXPECT_TRUE(t[5]->Stopped());
    ASSERT_TRUE(lateTween);
    EXPECT_EQ(p[2].values.size(), before2 + 2);  // frames 3 and 4, not the fifth
    EXPECT_EQ(p[6].values.size(), before6 + 3);  // updated in the fifth before 5 stopped it
    EXPECT_EQ(late.values.size(), 1u);           // its push-time update only
    EXPECT_TRUE(t[1]->Stopped());
    // 5 ended; 2 and 1, stopped before the walk reached them, left in the same walk.
    EXPECT_EQ(frame->RunningCount(), 6);
    const size_t before1 = p[1].values.size();
    Frames(1);
    EXPECT_EQ(frame->RunningCount(), 5);  // 6 has left too: 0, 3, 4, 7 and the late one
    EXPECT_EQ(p[1].values.size(), before1);
    EXPECT_EQ(frame->SlotOf(t[2].get()), -1);
    EXPECT_EQ(frame->SlotOf(t[7].get()), 7);
    EXPECT_EQ(late.values.size(), 2u);
    Frames(2);
    EXPECT_TRUE(lateTween->InLane());
    for (int i : {0, 3, 4, 7}) EXPECT_TRUE(t[static_cast<size_t>(i)]->InLane()) << i;
    // Still the same values as ever: 0 and 7 started together and run alike.
    EXPECT_TRUE(SameBits(p[0].values, p[7].values));
}

TEST_F(TweenTest, ALanedSetterThatThrowsFailsOnlyItsTween) {
    auto* frame = TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), 8);
    Shape s;
    s.duration = 100;
    Probe p[4];
    std::vector<std::shared_ptr<Tween>> t;
    for (auto& probe : p) t.push_back(Start(probe, s, true));
    Frames(2);
    ASSERT_TRUE(t[2]->InLane());
    p[2].throwOnSet = true;
    Frames(1);
    EXPECT_EQ(CountLogs("TWEENING: The tween of 100 s with 1 module on the \"Frame\" engine failed "
                        "and was removed: setter failed"),
              1);
    EXPECT_TRUE(t[2]->IsDisposed());
    EXPECT_FALSE(t[2]->InLane());
    EXPECT_EQ(p[2].events, (std::vector<std::string>{"start"}));  // stopped without callbacks
    EXPECT_EQ(frame->RunningCount(), 3);
    Frames(2);
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(t[static_cast<size_t>(i)]->InLane()) << i;
        EXPECT_EQ(p[i].values.size(), 6u) << i;  // the push and five frames
    }
}

// A setter that takes its own tween out of the lane (here by adding an update listener) still
// gets the rest of that update: the listener added during it runs, as it would in the tween's
// own update.
TEST_F(TweenTest, ASetterThatTakesItsTweenBackFinishesItsUpdate) {
    Shape s;
    s.duration = 100;
    Probe laned, self;
    std::shared_ptr<Tween> a = Start(laned, s, true);
    std::shared_ptr<Tween> b = Start(self, s, false);
    Frames(2);
    ASSERT_TRUE(a->InLane());
    int heardA = 0, heardB = 0;
    laned.onSet = [&] {
        laned.onSet = nullptr;
        a->Updated().Add([&](ITween*) { ++heardA; });
    };
    self.onSet = [&] {
        self.onSet = nullptr;
        b->Updated().Add([&](ITween*) { ++heardB; });
    };
    Frames(3);
    EXPECT_EQ(heardA, heardB);
    EXPECT_EQ(heardA, 3);
    EXPECT_FALSE(a->InLane());
    EXPECT_TRUE(SameBits(laned.values, self.values));
}

// After rounds of stopping and restarting scattered tweens, the engine's storage is reused:
// every tween is laned again in a slot of its own, and the values are right.
TEST_F(TweenTest, LaneStorageIsReusedAfterChurn) {
    constexpr int kTweens = 64;
    auto* frame = TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), kTweens);
    Shape s;
    s.duration = 1000;
    std::vector<Probe> probes(kTweens);
    std::vector<std::shared_ptr<Tween>> t(kTweens);
    for (int i = 0; i < kTweens; ++i)
        t[static_cast<size_t>(i)] = Start(probes[static_cast<size_t>(i)], s, true);
    for (int round = 0; round < 10; ++round) {
        Frames(1);
        std::vector<int> stopped;
        for (int i = 0; i < kTweens; ++i)
            if ((i * 7 + round * 3) % 5 == 0) {
                t[static_cast<size_t>(i)]->Stop(false);
                stopped.push_back(i);
            }
        Frames(1);
        for (auto k = stopped.rbegin(); k != stopped.rend(); ++k) {
            probes[static_cast<size_t>(*k)] = Probe{};
            t[static_cast<size_t>(*k)] = Start(probes[static_cast<size_t>(*k)], s, true);
        }
    }
    EXPECT_EQ(frame->RunningCount(), kTweens);
    Frames(2);
    std::vector<int> slots;
    for (int i = 0; i < kTweens; ++i) {
        const Tween& tw = *t[static_cast<size_t>(i)];
        EXPECT_TRUE(tw.InLane()) << i;
        const int slot = frame->SlotOf(&tw);
        EXPECT_GE(slot, 0);
        EXPECT_LT(slot, kTweens);
        slots.push_back(slot);
        const Probe& p = probes[static_cast<size_t>(i)];
        ASSERT_FALSE(p.values.empty());
        const float expected = 2.0f + (7.0f - 2.0f) * (tw.Time() / 1000.0f);
        EXPECT_EQ(p.values.back(), expected) << i;
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(std::unique(slots.begin(), slots.end()), slots.end());
}

// Ended tweens leave gaps that stay open for some walks: runs of laned tweens step over them,
// completions keep the walk's order (newest first) and the values match self-updating twins.
// A tween pushed outside a walk is laned at once; one pushed from a callback waits for a walk.
TEST_F(TweenTest, GapsLeftByEndedTweensKeepTheWalksOrderAndValues) {
    constexpr int kTweens = 30;
    TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), 4 * kTweens);
    std::vector<Probe> laned(kTweens), self(kTweens);
    std::vector<std::shared_ptr<Tween>> a, b;
    std::vector<int> lanedEnds, selfEnds;
    auto shape = [](int i) {
        Shape s;
        s.ease = &Easing::Quadratic::InOut;
        // Every third runs on; the others end on frames 2 to 7, scattered.
        s.duration = i % 3 == 0 ? 100.0f : 0.2f * static_cast<float>(1 + (i * 5) % 6) + 0.1f;
        return s;
    };
    for (int i = 0; i < kTweens; ++i) {
        a.push_back(Start(laned[static_cast<size_t>(i)], shape(i), true));
        a.back()->Completed().Add([&lanedEnds, i](ITween*) { lanedEnds.push_back(i); });
        EXPECT_TRUE(a.back()->InLane()) << i;
    }
    for (int i = 0; i < kTweens; ++i) {
        b.push_back(Start(self[static_cast<size_t>(i)], shape(i), false));
        b.back()->Completed().Add([&selfEnds, i](ITween*) { selfEnds.push_back(i); });
    }
    Probe late, fromCallback;
    std::shared_ptr<Tween> lateTween, callbackTween;
    a[4]->Completed().Add([&](ITween*) { callbackTween = Start(fromCallback, Shape{}, true); });
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);
        if (frame == 3) lateTween = Start(late, shape(0), true);
        if (callbackTween && fromCallback.values.size() == 1) {
            EXPECT_FALSE(callbackTween->InLane());
        }
        for (int i = 0; i < kTweens; i += 3) EXPECT_TRUE(a[static_cast<size_t>(i)]->InLane()) << i;
    }
    EXPECT_EQ(lanedEnds, selfEnds);
    EXPECT_EQ(lanedEnds.size(), static_cast<size_t>(kTweens - kTweens / 3));
    EXPECT_EQ(lanedEnds.front(), 29);  // the newest of those ending first (on the third frame)
    for (int i = 0; i < kTweens; ++i)
        EXPECT_TRUE(
            SameBits(laned[static_cast<size_t>(i)].values, self[static_cast<size_t>(i)].values))
            << i;
    ASSERT_TRUE(lateTween && callbackTween);
    EXPECT_TRUE(lateTween->InLane());
    EXPECT_TRUE(callbackTween->InLane());
    EXPECT_EQ(late.values.size(), 8u);  // pushed after the third frame: its push and seven more
    EXPECT_TRUE(SameBits(late.values,
                         std::vector<float>(laned[0].values.begin(), laned[0].values.begin() + 8)));
}

// A setter that stops its own laned tween and then runs its engine (a walk inside the walk):
// the inner walk removes the tween, and the outer one goes on past the emptied entry.
TEST_F(TweenTest, ASetterThatStopsItsTweenAndRunsTheEngineLeavesTheWalkWhole) {
    auto* frame = TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), 8);
    Shape s;
    s.duration = 100;
    Probe p[3];
    std::vector<std::shared_ptr<Tween>> t;
    for (auto& probe : p) t.push_back(Start(probe, s, true));
    Frames(1);
    ASSERT_TRUE(t[1]->InLane());
    p[1].onSet = [&] {
        p[1].onSet = nullptr;
        t[1]->Stop(false);
        frame->Tick();
    };
    Frames(1);
    EXPECT_TRUE(t[1]->IsDisposed());
    EXPECT_EQ(frame->RunningCount(), 2);
    Frames(1);
    // 0 and 2 were updated by the inner walk too (a walk inside another updates what it reaches).
    EXPECT_EQ(p[0].values.size(), 5u);  // the push, three frames and the inner walk
    EXPECT_TRUE(t[0]->InLane());
    EXPECT_TRUE(t[2]->InLane());
}
