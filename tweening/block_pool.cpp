/*
 * Hands out fixed-size blocks from large chunks and tracks the free ones in bitmaps. Take picks
 * the lowest free block by address, then a block left by another thread, and only then calls
 * Refill for a new chunk. Give uses Find to map a pointer back to its chunk and sets its bit
 * again. Each pool works without locking on its own state; only the process-wide registry of
 * chunks and pools, touched when either is created, takes a mutex.
 */
#include "tweening/block_pool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <vector>

namespace brindle::tweening::detail {

namespace {

struct Chunks {
    std::mutex lock;
    std::vector<void*> all;  // kept so that the memory stays reachable for leak checkers
    std::vector<BlockChunks*> pools;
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
    // Rounds up to the next line: 0x1008 becomes 0x1040.
    const auto at =
        (reinterpret_cast<uintptr_t>(raw) + kCacheLine - 1) & ~uintptr_t{kCacheLine - 1};
    Chunks& c = chunks();
    std::lock_guard<std::mutex> g(c.lock);
    c.all.push_back(raw);
    return reinterpret_cast<void*>(at);
}

BlockChunks* NewBlockChunks(size_t stride, size_t offset) {
    auto* pool = new BlockChunks(stride, offset);
    Chunks& c = chunks();
    std::lock_guard<std::mutex> g(c.lock);
    c.pools.push_back(pool);
    return pool;
}

void BlockChunks::Refill() {
    const size_t blocks = nextBlocks_;
    // The last doubling may overshoot: with a stride of 192, 256 blocks take 48 KiB, so the next
    // chunk has 512 blocks and 96 KiB.
    if (blocks * stride_ < 64 * 1024) nextBlocks_ *= 2;  // doubling up to 64 KiB chunks
    Chunk chunk;
    chunk.base = static_cast<char*>(NewChunk(stride_, blocks));
    chunk.blocks = static_cast<uint32_t>(blocks);
    chunk.freeCount = chunk.blocks;
    chunk.firstWord = 0;
    chunk.freeBits.assign((blocks + 63) / 64, ~uint64_t{0});
    // Bits past the last block must stay clear, or Take would hand out memory beyond the chunk: 16
    // blocks give 0xFFFF.
    if (blocks % 64) chunk.freeBits.back() = (uint64_t{1} << (blocks % 64)) - 1;
    for (size_t i = 0; i < blocks; ++i)
        BRINDLE_POOL_POISON(chunk.base + i * stride_ + offset_, stride_);
    // Address order makes the lowest index the lowest memory and lets Find search by halves.
    const auto at =
        std::upper_bound(chunks_.begin(), chunks_.end(), chunk.base,
                         [](const char* base, const Chunk& c) { return base < c.base; });
    const size_t index = static_cast<size_t>(at - chunks_.begin());
    chunks_.insert(at, std::move(chunk));
    if (chunks_.size() >= kChunksForWindows && windowChunks_.empty())
        windowChunks_.assign(2 * kWindows, UINT32_MAX);
    firstWithFree_ = std::min(firstWithFree_, index);
}

void* BlockChunks::Take() {
    for (;;) {
        while (firstWithFree_ < chunks_.size() && chunks_[firstWithFree_].freeCount == 0)
            ++firstWithFree_;
        if (firstWithFree_ < chunks_.size()) break;
        if (foreign_) {
            ForeignBlock* b = foreign_;
            foreign_ = b->next;
            BRINDLE_POOL_UNPOISON(b, stride_);
            return b;
        }
        Refill();
    }
    Chunk& c = chunks_[firstWithFree_];
    // A nonzero freeCount guarantees that this scan ends inside freeBits.
    uint32_t w = c.firstWord;
    while (c.freeBits[w] == 0) ++w;
    const int bit = std::countr_zero(c.freeBits[w]);
    // Clears the lowest set bit: 0b1100 gives bit 2 and leaves 0b1000.
    c.freeBits[w] &= c.freeBits[w] - 1;
    c.firstWord = w;
    --c.freeCount;
    char* p = c.base + (size_t{w} * 64 + static_cast<size_t>(bit)) * stride_ + offset_;
    BRINDLE_POOL_UNPOISON(p, stride_);
    return p;
}

int BlockChunks::Find(const void* p) {
    const char* at = static_cast<const char*>(p);
    uint32_t* window = nullptr;
    if (!windowChunks_.empty()) {
        // Addresses 64 MiB apart share a slot, another reason to check an entry with Holds.
        window = &windowChunks_[2 * ((reinterpret_cast<uintptr_t>(at) >> kWindowBits) % kWindows)];
        if (Holds(window[0], at)) return static_cast<int>(window[0]);
        if (Holds(window[1], at)) return static_cast<int>(window[1]);
    }
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), at,
                               [](const char* a, const Chunk& c) { return a < c.base; });
    if (it == chunks_.begin()) return -1;
    --it;
    if (at >= it->base + size_t{it->blocks} * stride_) return -1;
    const auto index = static_cast<uint32_t>(it - chunks_.begin());
    if (window) {
        window[1] = window[0];
        window[0] = index;
    }
    return static_cast<int>(index);
}

void BlockChunks::Give(void* p) {
    const int index = Find(p);
    if (index < 0) {
        // Another thread's block: kept here, handed out when this thread's own are all taken.
        auto* b = static_cast<ForeignBlock*>(p);
        // The link overwrites the block's first bytes, so the object must already be destroyed.
        b->next = foreign_;
        foreign_ = b;
        BRINDLE_POOL_POISON(static_cast<char*>(p) + sizeof(ForeignBlock),
                            stride_ - sizeof(ForeignBlock));
        return;
    }
    Chunk& c = chunks_[static_cast<size_t>(index)];
    const size_t block = static_cast<size_t>(static_cast<char*>(p) - offset_ - c.base) / stride_;
    const uint32_t w = static_cast<uint32_t>(block / 64);
    const uint64_t bit = uint64_t{1} << (block % 64);
    GR_ASSERT((c.freeBits[w] & bit) == 0);  // released twice
    c.freeBits[w] |= bit;
    ++c.freeCount;
    // Both search starts move back down, or Take would skip this block.
    c.firstWord = std::min(c.firstWord, w);
    firstWithFree_ = std::min(firstWithFree_, static_cast<size_t>(index));
    BRINDLE_POOL_POISON(p, stride_);
}

}  // namespace brindle::tweening::detail
