// Property writes and event invocations through member references, against calling the same
// listener directly through std::function; listener registration. Each case reports the heap
// allocations it made per iteration.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

using namespace brindle::mvvm;

namespace {

// Adding up what the listeners receive gives each call a result the loops can hand to
// DoNotOptimize, so the compiler cannot drop the calls. For a property the steps add up: writes 0
// to 1 and 1 to 2 leave a sum of 2 per listener.
struct Sink {
    int64_t sum = 0;
    void OnChanged(int oldValue, int newValue) { sum += newValue - oldValue; }
    void OnInvoked(int value) { sum += value; }
};

// Takes the allocation count when built and reports the difference when destroyed. Declare it
// after the setup and just before the timed loop: whatever allocates earlier stays out of the
// figure, and being declared last it reports before the other locals are torn down.
class AllocationsPerIteration {
  public:
    explicit AllocationsPerIteration(benchmark::State& state)
        : state_(state), start_(bench::AllocationCount()) {}
    ~AllocationsPerIteration() {
        // The division waits for the destructor because the iteration total is known only once the
        // loop has ended.
        state_.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(bench::AllocationCount() - start_) /
                               static_cast<double>(state_.iterations()));
    }

  private:
    benchmark::State& state_;
    uint64_t start_;
};

// The limit: the same listener called directly through std::function, n times.
void BM_DirectStdFunction(benchmark::State& state) {
    Sink sink;
    std::vector<std::function<void(int, int)>> listeners;
    for (int i = 0; i < state.range(0); ++i)
        listeners.emplace_back([&sink](int o, int n) { sink.OnChanged(o, n); });
    int v = 0;
    AllocationsPerIteration allocs(state);
    for (auto _ : state) {
        // The first pass calls each listener with 0 and 1, so eight listeners add 8 to the sum.
        const int old = v++;
        for (auto& f : listeners) f(old, v);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_DirectStdFunction)->Arg(1)->Arg(8);

void BM_WriteUnchangedValue(benchmark::State& state) {
    IntProperty member;
    // The reference is given the member's address, so the member is declared first and outlives
    // it.
    Property<int32_t> ref(&member);
    Sink sink;
    member.ValueChanged().Add(&sink, &Sink::OnChanged);
    // Stores 5 before counting starts, so that each timed write repeats the value already set.
    ref.SetValue(5);
    AllocationsPerIteration allocs(state);
    for (auto _ : state) {
        ref.SetValue(5);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_WriteUnchangedValue);

void BM_WriteNewValue(benchmark::State& state) {
    IntProperty member;
    Property<int32_t> ref(&member);
    Sink sink;
    for (int i = 0; i < state.range(0); ++i) member.ValueChanged().Add(&sink, &Sink::OnChanged);
    int v = 0;
    AllocationsPerIteration allocs(state);
    for (auto _ : state) {
        // Counting up makes each write differ from the one before it.
        ref.SetValue(++v);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_WriteNewValue)->Arg(1)->Arg(8);

// The same write on the member itself, without a reference.
void BM_WriteNewValueOnMember(benchmark::State& state) {
    IntProperty member;
    Sink sink;
    for (int i = 0; i < state.range(0); ++i) member.ValueChanged().Add(&sink, &Sink::OnChanged);
    int v = 0;
    AllocationsPerIteration allocs(state);
    for (auto _ : state) {
        member.SetValue(++v);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_WriteNewValueOnMember)->Arg(1)->Arg(8);

void BM_EventInvoke(benchmark::State& state) {
    IntEvent member;
    Event<int32_t> ref(&member);
    Sink sink;
    for (int i = 0; i < state.range(0); ++i) member.GenericInvoked().Add(&sink, &Sink::OnInvoked);
    AllocationsPerIteration allocs(state);
    for (auto _ : state) {
        ref.Invoke(1);
        benchmark::DoNotOptimize(sink.sum);
    }
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(8);

// One add and one remove of a member-function listener, on a list holding `range` others.
void BM_AddRemoveListener(benchmark::State& state) {
    IntProperty member;
    Sink others, sink;
    // The fillers use another object than the timed listener, so the Remove below names only the
    // one just added.
    for (int i = 0; i < state.range(0); ++i) member.ValueChanged().Add(&others, &Sink::OnChanged);
    AllocationsPerIteration allocs(state);
    for (auto _ : state) {
        member.ValueChanged().Add(&sink, &Sink::OnChanged);
        // Undoing the add keeps the list at the same length for each iteration.
        member.ValueChanged().Remove(&sink, &Sink::OnChanged);
    }
}
BENCHMARK(BM_AddRemoveListener)->Arg(0)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
