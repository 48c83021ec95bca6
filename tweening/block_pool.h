#pragma once
// Recycled memory for the objects every tween start makes (the tween, its handle's ownership
// record, its modules). Blocks of one size are carved from cache-line aligned chunks and kept on a
// free list when released, so a program that keeps starting and finishing tweens stops allocating
// once it has reached its peak number of live objects, and objects made one after another sit next
// to each other in memory (an engine walking them reads them in order). Memory only ever goes back
// to the list, never to the heap: the cost is the peak, which is what the program needed anyway.
// Objects are constructed and destroyed as usual; only their storage is reused, after their last
// owner (strong or weak) has let go.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/assert.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Idle blocks stay poisoned (all but their free-list link), so that a use after release is still
// reported by the address sanitizer although the memory never goes back to the heap.
#define BRINDLE_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BRINDLE_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BRINDLE_POOL_POISON(p, n) ((void)(p), (void)(n))
#define BRINDLE_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace brindle::tweening {

namespace detail {

inline constexpr size_t kCacheLine = 64;

// Takes a fresh cache-line aligned chunk with room for `blocks` blocks of `stride` bytes each plus
// one cache line, and returns its start; the chunk stays registered for the life of the program
// (it is never handed back).
void* NewChunk(size_t stride, size_t blocks);

// Blocks of `Stride` bytes, each starting `Offset` bytes into a cache line.
template <size_t Stride, size_t Offset>
class BlockPool {
  public:
    static_assert(Stride % kCacheLine == 0 && Offset < kCacheLine);

    static void* Take() {
        FreeBlock*& head = Head();
        if (!head) Refill(head);
        FreeBlock* b = head;
        head = b->next;
        BRINDLE_POOL_UNPOISON(b, Stride);
        return b;
    }
    static void Give(void* p) {
        FreeBlock*& head = Head();
        // A block of another pool (or not from a pool at all) would corrupt this one's layout.
        GR_ASSERT(reinterpret_cast<uintptr_t>(p) % kCacheLine == Offset);
        FreeBlock* b = static_cast<FreeBlock*>(p);
        b->next = head;
        head = b;
        BRINDLE_POOL_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock),
                            Stride - sizeof(FreeBlock));
    }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Per thread, so that a release on another thread (the last weak reference let go there)
    // never races the main thread's list; blocks are interchangeable between lists.
    static FreeBlock*& Head() {
        thread_local FreeBlock* head = nullptr;
        return head;
    }
    static void Refill(FreeBlock*& head) {
        // Small first chunks (a program with few tweens stays small), doubling up to 64 KiB.
        thread_local size_t blocks = 16;
        char* chunk = static_cast<char*>(NewChunk(Stride, blocks));
        // Linked so that the first block taken is the lowest address: consecutive starts get
        // consecutive blocks.
        for (size_t i = blocks; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * Stride + Offset);
            b->next = head;
            head = b;
            BRINDLE_POOL_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock),
                                Stride - sizeof(FreeBlock));
        }
        if (blocks * Stride < 64 * 1024) blocks *= 2;
    }
};

constexpr size_t StrideFor(size_t size) {
    return (size + kCacheLine - 1) / kCacheLine * kCacheLine;
}

}  // namespace detail

// The block pool of objects of type T (single objects only; arrays go to the heap). `LineOffset`
// places each object that many bytes into a cache line: a type whose first bytes are cold can so
// have its hot fields start on a line of their own.
template <class T, size_t LineOffset = 0>
struct PooledStorage {
    static constexpr size_t kStride = detail::StrideFor(sizeof(T));
    static_assert(alignof(T) <= detail::kCacheLine && LineOffset % alignof(T) == 0);
    using Pool = detail::BlockPool<kStride, LineOffset>;
    static void* Take() { return Pool::Take(); }
    static void Give(void* p) { Pool::Give(p); }
};

// An allocator over the block pools, for std::allocate_shared: the object and its shared-ownership
// control block come from one recycled block.
template <class T, size_t LineOffset = 0>
class PooledAllocator {
  public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PooledAllocator<U, LineOffset>;
    };
    PooledAllocator() noexcept = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U, LineOffset>&) noexcept {}

    T* allocate(size_t n) {
        if (n == 1) return static_cast<T*>(PooledStorage<T, LineOffset>::Take());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n == 1)
            PooledStorage<T, LineOffset>::Give(p);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const PooledAllocator<U, LineOffset>&) const noexcept {
        return true;
    }
};

}  // namespace brindle::tweening
