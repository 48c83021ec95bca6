#include "tweening/block_pool.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace brindle::tweening::detail {

namespace {

struct Chunks {
    std::mutex lock;
    std::vector<void*> all;  // kept so that the memory stays reachable for leak checkers
};

Chunks& chunks() {
    // Never destroyed: blocks may be released while the program shuts down.
    static Chunks* c = new Chunks();
    return *c;
}

}  // namespace

void* NewChunk(size_t stride, size_t blocks) {
    // Plain operator new, over-allocated and aligned by hand, so that allocation counters see it.
    void* raw = ::operator new(stride* blocks + 2 * kCacheLine);
    const auto at =
        (reinterpret_cast<uintptr_t>(raw) + kCacheLine - 1) & ~uintptr_t{kCacheLine - 1};
    Chunks& c = chunks();
    std::lock_guard<std::mutex> g(c.lock);
    c.all.push_back(raw);
    return reinterpret_cast<void*>(at);
}

}  // namespace brindle::tweening::detail
