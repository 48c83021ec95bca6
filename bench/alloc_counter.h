#pragma once
// Counts heap allocations made by the process (global operator new is replaced in
// alloc_counter.cpp), so benchmarks can report allocations per operation.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}  // namespace bench
