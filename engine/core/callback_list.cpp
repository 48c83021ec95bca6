#include "engine/core/callback_list.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define GR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define GR_POISON(p, n) ((void)(p), (void)(n))
#define GR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {

uint64_t NextListenerToken() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// Blocks of 1, 2 and 4 listeners (what a list holds before it doubles past them) are reused.
constexpr int kPooledClasses = 3;
// How many free blocks one class keeps per thread: bounds what an emptied burst of lists holds
// on to (a few tens of kilobytes), well above the lists that empty and fill within a frame.
constexpr uint32_t kMaxFreeBlocks = 512;

int PooledClass(uint32_t capacity) {
    switch (capacity) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        default:
            return -1;
    }
}

struct FreeBlock {
    FreeBlock* next;
};
// Plain data, so it stays usable after the thread's destructors ran (a list destroyed later in
// the thread's or the program's exit then frees its block to the heap).
struct FreeLists {
    FreeBlock* head[kPooledClasses];
    size_t bytes[kPooledClasses];  // the size of the blocks a class holds (one per class)
    uint32_t count[kPooledClasses];
    bool closed;
};
thread_local FreeLists t_free{};

void Push(FreeLists& lists, int c, void* block, size_t bytes) {
    auto* f = static_cast<FreeBlock*>(block);
    f->next = lists.head[c];
    lists.head[c] = f;
    ++lists.count[c];
    GR_POISON(block, bytes);
}
FreeBlock* Pop(FreeLists& lists, int c) {
    FreeBlock* f = lists.head[c];
    GR_UNPOISON(f, lists.bytes[c]);
    lists.head[c] = f->next;
    --lists.count[c];
    return f;
}

// Returns the thread's free blocks to the heap when the thread ends.
struct FreeListsOwner {
    FreeListsOwner() { t_free.closed = false; }
    ~FreeListsOwner() {
        for (int c = 0; c < kPooledClasses; ++c)
            while (t_free.head[c]) ::operator delete(Pop(t_free, c));
        t_free.closed = true;
    }
};
thread_local FreeListsOwner t_owner;

}  // namespace

void* AcquireListenerBlock(uint32_t capacity, size_t bytes) {
    const int c = PooledClass(capacity);
    if (c >= 0 && t_free.head[c] && t_free.bytes[c] == bytes) return Pop(t_free, c);
    return ::operator new(bytes);
}

void ReleaseListenerBlock(void* block, uint32_t capacity, size_t bytes) noexcept {
    const int c = PooledClass(capacity);
    FreeLists& lists = t_free;
    if (c >= 0 && !lists.closed) {
        (void)&t_owner;  // makes the thread's owner, which returns the blocks at its end
        if (lists.count[c] == 0) lists.bytes[c] = bytes;
        if (lists.bytes[c] == bytes && lists.count[c] < kMaxFreeBlocks) {
            Push(lists, c, block, bytes);
            return;
        }
    }
    ::operator delete(block);
}

}  // namespace engine::detail
