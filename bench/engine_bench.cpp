// Frame loop dispatch, routine resumes and steady-state allocations of the engine runtime.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

using namespace engine;

namespace {

// A component whose Update does no work of its own, so the time measured with it is the cost of
// reaching it. ClobberMemory makes the compiler assume that memory changed, which keeps the call
// from being dropped as empty.
struct Empty : Component {
    void Update() override { benchmark::ClobberMemory(); }
};

// Never ends by itself. The count goes up after the wait, so the run up to the first co_await adds
// nothing. The counter belongs to the caller and must live as long as frames resume the routine.
Routine WaitForeverFrameByFrame(int64_t* resumes) {
    for (;;) {
        co_await NextFrame{};
        ++*resumes;
    }
}

Routine OneFrame() {
    co_await NextFrame{};
}

std::unique_ptr<Runtime> MakeRuntime() {
    Log::SetStderrEnabled(false);
    auto rt = std::make_unique<Runtime>();
    rt->CreateScene("bench");
    return rt;
}

void BM_FrameDispatch(benchmark::State& state) {
    auto rt = MakeRuntime();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("o")->AddComponent<Empty>();
    // One frame outside the timed loop keeps first-frame work out of the figure.
    rt->Frame();
    for (auto _ : state) rt->Frame();
    // Rate plus invert gives elapsed seconds divided by iterations times n. With 10,000 components
    // and 20 microseconds a frame that is 2e-9, printed as 2n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The limit: a plain loop of virtual calls over the same component objects.
void BM_PlainVirtualLoop(benchmark::State& state) {
    // No frame runs in this case. The runtime is here for the scene, so that the objects are made
    // just as in BM_FrameDispatch and the two figures compare.
    auto rt = MakeRuntime();
    const int n = static_cast<int>(state.range(0));
    std::vector<Component*> objects;
    for (int i = 0; i < n; ++i) objects.push_back(SceneObject::Create("o")->AddComponent<Empty>());
    for (auto _ : state)
        for (Component* o : objects) o->Update();
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    auto rt = MakeRuntime();
    // One host carries all the routines, so a frame has a single Update to dispatch and the time
    // goes to the resumes.
    auto* host = SceneObject::Create("host")->AddComponent<Empty>();
    const int n = static_cast<int>(state.range(0));
    int64_t resumes = 0;
    for (int i = 0; i < n; ++i) host->StartRoutine(WaitForeverFrameByFrame(&resumes));
    rt->Frame();
    for (auto _ : state) rt->Frame();
    state.counters["resumes"] = static_cast<double>(resumes);
    state.counters["ns_per_resume"] = benchmark::Counter(
        static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starts routines that end after one frame: after the first round their frames are recycled.
void BM_RoutineStart(benchmark::State& state) {
    auto rt = MakeRuntime();
    auto* host = SceneObject::Create("host")->AddComponent<Empty>();
    // The first round is not counted. OneFrame waits once, so the two frames below let the round
    // end and leave its routine frames ready for reuse.
    for (int i = 0; i < 1000; ++i) host->StartRoutine(OneFrame());
    rt->Frame();
    rt->Frame();
    const uint64_t before = bench::AllocationCount();
    int64_t started = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) host->StartRoutine(OneFrame());
        started += 1000;
        rt->Frame();
    }
    // Covers the starts and the frame that follows them: 50 allocations in 10 iterations give 50 /
    // 10,000 = 0.005.
    state.counters["allocs_per_started_routine"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(started);
}
BENCHMARK(BM_RoutineStart)->Unit(benchmark::kMicrosecond);

// 1,000 frames of a scene with components and routines, after one warm-up frame.
void BM_SteadyStateAllocations(benchmark::State& state) {
    auto rt = MakeRuntime();
    int64_t resumes = 0;
    for (int i = 0; i < 1000; ++i) {
        auto* c = SceneObject::Create("o")->AddComponent<Empty>();
        // Every tenth object, from 0 to 990, also gets a routine, which makes 100 of them.
        if (i % 10 == 0) c->StartRoutine(WaitForeverFrameByFrame(&resumes));
    }
    rt->Frame();
    rt->Frame();
    uint64_t allocs = 0;
    for (auto _ : state) {
        // Read inside the loop, right around the frames, so that nothing the benchmark library
        // does between iterations is counted.
        const uint64_t before = bench::AllocationCount();
        for (int f = 0; f < 1000; ++f) rt->Frame();
        allocs += bench::AllocationCount() - before;
    }
    state.counters["allocs_per_1000_frames"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteadyStateAllocations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
