#pragma once
// Recycled memory for the objects every tween start makes (the tween, its handle's ownership
// record, its modules). Blocks of one size are carved from cache-line aligned chunks and marked
// free when released, so a program that keeps starting and finishing tweens stops allocating
// once it has reached its peak number of live objects; the lowest free block is handed out first,
// so live objects stay packed and objects made one after another sit next to each other in memory
// (an engine walking them reads them in order), after any history of starts and ends. Memory only
// ever goes back to the list, never to the heap: the cost is the peak, which is what the program
// needed anyway. Objects are constructed and destroyed as usual; only their storage is reused,
// after their last owner (strong or weak) has let go.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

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

// The chunks of one block size on one thread, with a free bit per block. Take hands out the
// lowest free block of all, so that the live objects stay packed at the bottom of the pool
// whatever order they were released in: a program that has churned through many objects walks
// as few lines and pages as a fresh one. Blocks of another thread's chunks released here (their
// last owner let go on this thread) wait on a list of their own and are handed out after these.
class BlockChunks {
  public:
    BlockChunks(size_t stride, size_t offset) : stride_(stride), offset_(offset) {}
    void* Take();
    void Give(void* p);

  private:
    struct Chunk {
        char* base;  // the first block's line
        uint32_t blocks;
        uint32_t freeCount;
        uint32_t firstWord;  // no free bit before this word
        std::vector<uint64_t> freeBits;
    };
    struct ForeignBlock {
        ForeignBlock* next;
    };
    void Refill();
    // The chunk holding `p`, or -1.
    int Find(const void* p);
    bool Holds(size_t chunk, const char* p) const {
        return chunk < chunks_.size() && p >= chunks_[chunk].base &&
               p < chunks_[chunk].base + size_t{chunks_[chunk].blocks} * stride_;
    }

    size_t stride_;
    size_t offset_;
    size_t nextBlocks_ = 16;     // small first chunks (a program with few tweens stays small)
    std::vector<Chunk> chunks_;  // by address
    size_t firstWithFree_ = 0;   // no chunk before this one has a free block
    // By 64 KiB window of addresses, the two chunks last found holding a block there (checked
    // before use: an insertion shifts the chunks; a window holds parts of at most two chunks of a
    // pool that size), so that a release in a pool of many chunks rarely searches. Made once the
    // pool has a few chunks, never resized.
    static constexpr size_t kWindowBits = 16;
    static constexpr size_t kWindows = 1024;
    static constexpr size_t kChunksForWindows = 8;
    std::vector<uint32_t> windowChunks_;  // two per window
    ForeignBlock* foreign_ = nullptr;
};

// A new thread's chunks of one size, kept reachable for the life of the program.
BlockChunks* NewBlockChunks(size_t stride, size_t offset);

// Blocks of `Stride` bytes, each starting `Offset` bytes into a cache line.
template <size_t Stride, size_t Offset>
class BlockPool {
  public:
    static_assert(Stride % kCacheLine == 0 && Offset < kCacheLine);

    static void* Take() { return Chunks().Take(); }
    static void Give(void* p) {
        // A block of another pool (or not from a pool at all) would corrupt this one's layout.
        GR_ASSERT(reinterpret_cast<uintptr_t>(p) % kCacheLine == Offset);
        Chunks().Give(p);
    }

  private:
    // Per thread, so that a release on another thread never races the main thread's bits. Never
    // destroyed: blocks may be released while the program shuts down.
    static BlockChunks& Chunks() {
        thread_local BlockChunks* chunks = nullptr;
        if (!chunks) [[unlikely]]
            chunks = NewBlockChunks(Stride, Offset);
        return *chunks;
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
