// Tween engine costs: running position tweens against a plain eased loop over the same
// transforms, allocations per frame and per start, the segmented engine, and plain float tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/curve.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "packages/tweens.h"
#include "tweening/easing.h"
#include "tweening/modules/position_module.h"
#include "tweening/modules/value_module.h"
#include "tweening/tween_engines.h"
#include "tweening/tween_handle.h"

using namespace brindle::tweening;

namespace {

// At 1/60 s a step, 1e6 s is nominally 60 million ticks, so tweens started with it stay in the
// running set and a benchmark measures steady updates, not endings.
constexpr float kLongDuration = 1e6f;  // never ends during a run

// Keeps a whole runtime alive for one benchmark run. The transforms are raw pointers to objects
// created in the bench scene, so they may be used only while rt lives.
struct World {
    std::unique_ptr<engine::Runtime> rt;
    std::vector<engine::Transform*> transforms;

    // The order matters: runtime and scene come first because SceneObject::Create is given
    // neither, and the easing functions and tween engines are set up before any tween can be
    // started. With 0 objects only the clock and the engines are ready, which is enough for the
    // float benchmarks.
    explicit World(int objects) {
        engine::Log::SetStderrEnabled(false);
        engine::RuntimeConfig cfg;
        // A fixed step makes each frame advance game time by the same amount however fast the
        // machine runs, so the tweens' progress does not depend on wall time.
        cfg.fixedFrameStep = 1.0f / 60.0f;
        rt = std::make_unique<engine::Runtime>(cfg);
        rt->CreateScene("bench");
        Easing::FillAllEasingFunctions();
        TweenEngines::InitRuntimeEngines();
        for (int i = 0; i < objects; ++i)
            transforms.push_back(engine::SceneObject::Create("o")->transform());
        // The plain loops and the ending-tweens benchmark read deltaTime once, straight after
        // construction, so a frame must have run by then.
        rt->Frame();  // a frame step for Time::deltaTime
    }
    // Push names only an update type, not an engine, so the benchmarks depend on tweens pushed
    // afterwards landing in the engine made here. Call it before the first start, with room for
    // every tween that will run at once; the caller then ticks it by hand instead of running whole
    // frames.
    FrameEngine* FrameEngineOf(int capacity) {
        return TweenEngines::CreateEngine<FrameEngine>(TweenEngines::engineObject(), capacity);
    }
};

// Only the end position is given here, not a start. Ease and module are attached before Push,
// which hands the finished tween to the frame engine.
void StartPositionTween(engine::Transform* t, float duration) {
    TweenHandle h = Tween::Create(duration);
    h.SetEase(Ease(&Easing::Quadratic::Out))
        .AddModule(PositionModule::Get(t, PositionAggregator(engine::Vector3(10, 5, 3))));
    h.Push(UpdateType::Frame);
}

// `tweens` is the number updated in one iteration, and the library multiplies it by the iteration
// count. The inverted rate is then time / (tweens * iterations): 10,000 tweens over 100 iterations
// in 0.02 s give 20 ns. `allocs` and `frames` are totals over the run.
void PerTweenCounters(benchmark::State& state, int64_t tweens, uint64_t allocs, int64_t frames) {
    // Seconds per tween and frame (printed with SI prefixes: 20n = 20 ns).
    state.counters["per_tween"] = benchmark::Counter(
        static_cast<double>(tweens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The plain loops pass 0 frames, so the test avoids a division by zero and their counter reads
    // 0 without being measured.
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}

void BM_PositionTweensFrameEngine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w(n);
    FrameEngine* engine = w.FrameEngineOf(n);
    for (engine::Transform* t : w.transforms) StartPositionTween(t, kLongDuration);
    // One update before the count is read keeps any one-off work of the first tick out of the
    // steady figures.
    engine->Tick();
    const uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine->Tick();
        ++frames;
    }
    // The allocation difference is worked out as an argument, before the function body runs, so
    // the entries it adds to the counter map are not counted.
    PerTweenCounters(state, n, bench::AllocationCount() - before, frames);
}
// The plain loop below is registered with the same two sizes, so the results can be compared pair
// by pair.
BENCHMARK(BM_PositionTweensFrameEngine)->Arg(500)->Arg(10000);

// The limit: the same eased interpolation written as a loop over the same transforms.
void BM_PlainEasedLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w(n);
    std::vector<engine::Vector3> from(static_cast<size_t>(n), engine::Vector3(0));
    std::vector<float> time(static_cast<size_t>(n), 0);
    const engine::Vector3 to(10, 5, 3);
    // No further frame runs in this benchmark, so one reading of the step serves the whole loop.
    const float dt = engine::Time::deltaTime();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            float& t = time[static_cast<size_t>(i)];
            t += dt;
            const float p = Easing::Quadratic::Out(t / kLongDuration);
            const engine::Vector3& f = from[static_cast<size_t>(i)];
            // An eased progress of 0.5 from the origin gives (5, 2.5, 1.5). The write goes through
            // set_position, so the loop pays for the transform's setter as well as the arithmetic.
            w.transforms[static_cast<size_t>(i)]->set_position(f + (to - f) * p);
        }
    }
    PerTweenCounters(state, n, 0, 0);
}
BENCHMARK(BM_PlainEasedLoop)->Arg(500)->Arg(10000);

// One start: a tween, one pooled position module, the push (and its first update). Tweens are
// dropped in batches outside the timed region.
void BM_StartPositionTween(benchmark::State& state) {
    constexpr int kBatch = 1000;
    World w(kBatch);
    FrameEngine* engine = w.FrameEngineOf(kBatch);
    uint64_t allocs = 0;
    int64_t starts = 0;
    // StopAll alone is not enough: the tick after it lets the engine drop the stopped tweens, so
    // the next batch starts with an empty engine.
    auto drop = [&] {
        engine->StopAll(false);
        engine->Tick();
    };
    // Two full batches are started and dropped first, so that the pools are filled before
    // allocations are counted.
    for (int warm = 0; warm < 2; ++warm) {
        for (engine::Transform* t : w.transforms) StartPositionTween(t, kLongDuration);
        drop();
    }
    int i = 0;
    for (auto _ : state) {
        // The count is read on both sides of the start alone, so allocations made while dropping a
        // batch are left out.
        const uint64_t before = bench::AllocationCount();
        StartPositionTween(w.transforms[static_cast<size_t>(i)], kLongDuration);
        allocs += bench::AllocationCount() - before;
        ++starts;
        // There is one transform per tween of a batch. Dropping at 1000 keeps the index in bounds
        // and the engine within its capacity, and no transform ever carries two of these tweens.
        if (++i == kBatch) {
            state.PauseTiming();
            drop();
            i = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_start"] = static_cast<double>(allocs) / static_cast<double>(starts);
}
BENCHMARK(BM_StartPositionTween);

void BM_SegmentedEngine5000(benchmark::State& state) {
    constexpr int n = 5000;
    World w(n);
    for (engine::Transform* t : w.transforms) {
        TweenHandle h = Tween::Create(kLongDuration);
        h.AddModule(PositionModule::Get(t, PositionAggregator(engine::Vector3(1, 2, 3))));
        h.Push(UpdateType::Segmented);
    }
    // Unlike the frame benchmarks, this one uses the engine already registered for the update
    // type. The cast is unchecked and relies on that engine being a SegmentedEngine.
    auto& seg = static_cast<SegmentedEngine&>(TweenEngines::GetEngine(UpdateType::Segmented));
    const uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        seg.Tick();
        ++frames;
    }
    state.counters["segments"] = seg.SegmentCount();
    state.counters["running"] = seg.RunningCount();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SegmentedEngine5000);

// Serves as engine capacity, array length and per-iteration tween count alike, so the tween
// benchmarks and the plain float loop do the same number of updates.
constexpr int kFloatTweens = 64000;

// The callbacks keep the raw pointer, so the float must stay at its address for as long as the
// tween is updated. Callers therefore pass elements of vectors that are sized once and never grow.
void StartFloatTween(float* target) {
    TweenHandle h = Tween::Create(kLongDuration);
    h.AddModule(ValueModule<float>::Get(
        [target] { return *target; }, [target](const float& v) { *target = v; },
        [](const float& a, const float& b, float t) { return a + (b - a) * t; }, 1.0f));
    h.Push(UpdateType::Frame);
}

// The same module built from delegates (std::function values), which takes the module's general
// path: two delegate calls per update instead of one direct step.
void StartFloatTweenFromDelegates(float* target) {
    using M = ValueModule<float>;
    // Duration, target value and interpolation match StartFloatTween, so a difference between the
    // two benchmarks comes from how the callbacks are held.
    TweenHandle h = Tween::Create(kLongDuration);
    h.AddModule(M::Get(
        M::ValueGetter([target] { return *target; }),
        M::ValueSetter([target](const float& v) { *target = v; }),
        M::ValueLerper([](const float& a, const float& b, float t) { return a + (b - a) * t; }),
        1.0f));
    h.Push(UpdateType::Frame);
}

// `start` is called once per float before the count is read, so only updates are measured. It must
// push to the frame engine, since that is the one ticked here.
void RunFloatTweens(benchmark::State& state, void (*start)(float*)) {
    World w(0);
    FrameEngine* engine = w.FrameEngineOf(kFloatTweens);
    std::vector<float> values(kFloatTweens, 0.0f);
    for (float& v : values) start(&v);
    const uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine->Tick();
        ++frames;
    }
    PerTweenCounters(state, kFloatTweens, bench::AllocationCount() - before, frames);
}
void BM_FloatTweensUpdate(benchmark::State& state) {
    RunFloatTweens(state, &StartFloatTween);
}
BENCHMARK(BM_FloatTweensUpdate);
void BM_FloatTweensUpdateFromDelegates(benchmark::State& state) {
    RunFloatTweens(state, &StartFloatTweenFromDelegates);
}
BENCHMARK(BM_FloatTweensUpdateFromDelegates);

// The limit of the float tweens: the same linear ease and interpolation written as a loop over
// plain arrays.
void BM_PlainEasedFloatLoop(benchmark::State& state) {
    World w(0);
    std::vector<float> values(kFloatTweens, 0.0f), from(kFloatTweens, 0.0f),
        time(kFloatTweens, 0.0f);
    const float to = 1.0f;
    const float dt = engine::Time::deltaTime();
    const Ease::Function ease = &Easing::Linear;
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i) {
            time[i] += dt;
            const float p = ease(time[i] / kLongDuration);
            values[i] = from[i] + (to - from[i]) * p;
        }
        // Makes the array visible outside the loop, so the compiler cannot discard the stores as
        // unused.
        benchmark::DoNotOptimize(values.data());
    }
    PerTweenCounters(state, kFloatTweens, 0, 0);
}
BENCHMARK(BM_PlainEasedFloatLoop);

// The float tweens after 10 rounds of churn: each round a scattered third of them is stopped,
// dropped by an update and started again, so the engine's order and the pools' free blocks have
// a history.
void BM_FloatTweensUpdateAfterChurn(benchmark::State& state) {
    World w(0);
    FrameEngine* engine = w.FrameEngineOf(kFloatTweens);
    std::vector<float> values(kFloatTweens, 0.0f);
    // Weak references let a tween be found again for stopping without keeping it alive after the
    // engine has dropped it.
    std::vector<std::weak_ptr<ITween>> tweens(kFloatTweens);
    auto start = [&](size_t i) {
        TweenHandle h = Tween::Create(kLongDuration);
        float* target = &values[i];
        h.AddModule(ValueModule<float>::Get(
            [target] { return *target; }, [target](const float& v) { *target = v; },
            [](const float& a, const float& b, float t) { return a + (b - a) * t; }, 1.0f));
        tweens[i] = h.GetValue();
        h.Push(UpdateType::Frame);
    };
    for (size_t i = 0; i < values.size(); ++i) start(i);
    for (int round = 0; round < 10; ++round) {
        std::vector<size_t> restarted;
        for (size_t i = 0; i < values.size(); ++i)
            if ((i * 2654435761u + static_cast<size_t>(round) * 40503u) % 3 == 0) {
                // lock() is used without a null check. That holds because these tweens do not end
                // by themselves, and each one stopped is started again in the same round, which
                // refreshes its slot.
                tweens[i].lock()->Stop(false);
                restarted.push_back(i);
            }
        // Must come between the stops and the restarts: it drops the stopped tweens, so the new
        // ones are started after their places have been given up.
        engine->Tick();
        // Started again in another order than they were stopped in.
        for (size_t k = restarted.size(); k-- > 0;) start(restarted[k]);
    }
    const uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine->Tick();
        ++frames;
    }
    // Should equal kFloatTweens; another number means the churn lost tweens or left stopped ones
    // behind.
    state.counters["running"] = engine->RunningCount();
    PerTweenCounters(state, kFloatTweens, bench::AllocationCount() - before, frames);
}
BENCHMARK(BM_FloatTweensUpdateAfterChurn);

// 64,000 float tweens whose durations end them evenly over 60 frames: the cost per tween and frame
// (each tween counts for every update it gets, its last one included), to set beside running ones.
void BM_FloatTweensEndingOver60Frames(benchmark::State& state) {
    World w(0);
    FrameEngine* engine = w.FrameEngineOf(kFloatTweens);
    std::vector<float> values(kFloatTweens, 0.0f);
    const float dt = engine::Time::deltaTime();
    int64_t tweenFrames = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < values.size(); ++i) {
            float* target = &values[i];
            // The extra half step puts each end between two ticks, where float rounding cannot
            // push it into a neighbouring frame. For i % 60 = 3 the duration is 3.5 steps. About
            // 1,067 tweens share each duration.
            TweenHandle h = Tween::Create(dt * static_cast<float>(i % 60) + dt * 0.5f);
            h.AddModule(ValueModule<float>::Get(
                [target] { return *target; }, [target](const float& v) { *target = v; },
                [](const float& a, const float& b, float t) { return a + (b - a) * t; }, 1.0f));
            h.Push(UpdateType::Frame);
        }
        state.ResumeTiming();
        const uint64_t before = bench::AllocationCount();
        while (engine->RunningCount() > 0) {
            // Read before the tick, so tweens that end in this tick are still counted for it.
            tweenFrames += engine->RunningCount();
            engine->Tick();
        }
        allocs += bench::AllocationCount() - before;
    }
    // tweenFrames is already summed over all iterations, so this is a plain rate; the
    // iteration-invariant kind would multiply it by the iteration count again.
    state.counters["per_tween_frame"] =
        benchmark::Counter(static_cast<double>(tweenFrames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = static_cast<double>(allocs);
}
BENCHMARK(BM_FloatTweensEndingOver60Frames)->Unit(benchmark::kMillisecond);

void BM_FloatTweensStart(benchmark::State& state) {
    World w(0);
    FrameEngine* engine = w.FrameEngineOf(kFloatTweens);
    std::vector<float> values(kFloatTweens, 0.0f);
    auto drop = [&] {
        engine->StopAll(false);
        engine->Tick();
    };
    // One untimed round fills the pools, so the measured rounds show the cost of starting with
    // warm pools.
    for (float& v : values) StartFloatTween(&v);
    drop();
    uint64_t allocs = 0;
    int64_t starts = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        for (float& v : values) StartFloatTween(&v);
        allocs += bench::AllocationCount() - before;
        starts += kFloatTweens;
        state.PauseTiming();
        drop();
        state.ResumeTiming();
    }
    state.counters["per_start"] = benchmark::Counter(
        static_cast<double>(kFloatTweens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Both figures are totals over all iterations, unlike per_start, which takes the tweens of one
    // iteration and lets the library scale them.
    state.counters["allocs_per_start"] = static_cast<double>(allocs) / static_cast<double>(starts);
}
BENCHMARK(BM_FloatTweensStart)->Unit(benchmark::kMillisecond);

// Playing tweens through the game's facade the way its screens do (a scale with an authored
// curve and a completion callback, a linear move), each played again once the last has ended:
// allocations per play once the pools have warmed up.
void BM_FacadeTweenPlays(benchmark::State& state) {
    using engine::packages::Tweens;
    World w(2);
    const engine::AnimationCurve bounce({{0, 0, 0, 2}, {0.6f, 1.1f, 0, 0}, {1, 1, 0, 0}});
    int ended = 0;
    // The two tweens act on different transforms, so neither disturbs the other. The callback
    // holds `ended` by reference, so runOut has to finish the tweens while that local still
    // exists.
    auto play = [&] {
        Tweens::Scale(w.transforms[0], 1.2f, 0.05f).SetEase(bounce).OnComplete([&ended] {
            ++ended;
        });
        Tweens::Move(w.transforms[1], engine::Vector3(1, 2, 3), 0.05f)
            .SetEase(engine::packages::EaseType::Linear);
    };
    // Ten frames of 1/60 s are about 0.167 s, well past the 0.05 s (three steps) each tween lasts,
    // so both have ended before the next play. Whole runtime frames are used here because no
    // engine is ticked by hand.
    auto runOut = [&] {
        for (int i = 0; i < 10; ++i) w.rt->Frame();
    };
    for (int warm = 0; warm < 3; ++warm) {
        play();
        runOut();
    }
    uint64_t allocs = 0;
    int64_t plays = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        play();
        allocs += bench::AllocationCount() - before;
        // Each call of play starts two tweens, so the result is allocations per tween, not per
        // call.
        plays += 2;
        state.PauseTiming();
        runOut();
        state.ResumeTiming();
    }
    state.counters["allocs_per_play"] = static_cast<double>(allocs) / static_cast<double>(plays);
    // Only the scale tween has a callback, and the three warm-up rounds count too, so a full run
    // gives the iteration count plus 3.
    state.counters["ended"] = ended;
}
BENCHMARK(BM_FacadeTweenPlays);

}  // namespace

BENCHMARK_MAIN();
