// Listener list notifications against their limit, the same std::functions called in a loop;
// the empty list; registration and its allocations.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/callback_list.h"

namespace {

struct Sink {
    int64_t sum = 0;
    void OnValue(int v) { sum += v; }
};

// The limit: n std::functions called in a loop.
void BM_StdFunctionLoop(benchmark::State& state) {
    Sink sink;
    std::vector<std::function<void(int)>> listeners;
    for (int i = 0; i < state.range(0); ++i)
        listeners.emplace_back([&sink](int v) { sink.sum += v; });
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (auto& f : listeners) f(v);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(8);

// The same lambdas registered with a list.
void BM_ListenerNotify(benchmark::State& state) {
    Sink sink;
    engine::CallbackList<void(int)> list;
    for (int i = 0; i < state.range(0); ++i) list.Add([&sink](int v) { sink.sum += v; });
    int v = 0;
    for (auto _ : state) {
        list.Invoke(++v);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_ListenerNotify)->Arg(0)->Arg(1)->Arg(8);

void BM_ListenerNotifyMember(benchmark::State& state) {
    Sink sink;
    engine::CallbackList<void(int)> list;
    for (int i = 0; i < state.range(0); ++i) list.Add(&sink, &Sink::OnValue);
    int v = 0;
    for (auto _ : state) {
        list.Invoke(++v);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_ListenerNotifyMember)->Arg(1)->Arg(8);

// The cross-thread kind (the engine log's), for comparison.
void BM_ListenerNotifyAnyThread(benchmark::State& state) {
    Sink sink;
    engine::CallbackList<void(int), engine::ListenerThreads::Any> list;
    for (int i = 0; i < state.range(0); ++i) list.Add([&sink](int v) { sink.sum += v; });
    int v = 0;
    for (auto _ : state) {
        list.Invoke(++v);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_ListenerNotifyAnyThread)->Arg(0)->Arg(1)->Arg(8);

// One add and one remove of a member-function listener on a list holding `range` others; the
// allocations are counted over all iterations (the list's first growth included).
void BM_ListenerAddRemove(benchmark::State& state) {
    Sink others, sink;
    engine::CallbackList<void(int)> list;
    for (int i = 0; i < state.range(0); ++i) list.Add(&others, &Sink::OnValue);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        list.Add(&sink, &Sink::OnValue);
        benchmark::DoNotOptimize(list.Remove(&sink, &Sink::OnValue));
    }
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before);
    state.counters["allocs/iter"] = static_cast<double>(bench::AllocationCount() - before) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListenerAddRemove)->Arg(0)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
