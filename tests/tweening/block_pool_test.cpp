// The tween block pools hand out the lowest free block, so the live blocks stay packed after any
// order of releases, and a block released on another thread is reused rather than lost.
#include "tweening/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// A size no other user of the pools has, so that the test sees a pool of its own.
struct Probe {
    char bytes[700];
};
using Storage = brindle::tweening::PooledStorage<Probe, 16>;

TEST(BlockPoolTest, LowestFreeBlocksAreHandedOutFirstAfterScatteredReleases) {
    std::vector<char*> taken;
    for (int i = 0; i < 300; ++i) taken.push_back(static_cast<char*>(Storage::Take()));
    for (char* p : taken) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 16u);
    std::vector<char*> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    // Release every third block, in a scrambled order.
    std::vector<char*> released;
    for (size_t i = 0; i < sorted.size(); i += 3) released.push_back(sorted[i]);
    std::vector<char*> order = released;
    for (size_t i = 0; i < order.size(); ++i) std::swap(order[i], order[(i * 7919) % order.size()]);
    for (char* p : order) Storage::Give(p);
    // Taken again lowest first: exactly the released ones, in address order.
    for (char* expected : released) EXPECT_EQ(Storage::Take(), expected);
    for (char* p : taken) Storage::Give(p);
}

// A pool of many chunks finds a released block's chunk through what it remembers of the block's
// address range; chunks made in between (which shift the chunks' order) must not mislead it.
TEST(BlockPoolTest, ReleasesAcrossManyChunksFindTheirChunkAfterMoreChunksAreMade) {
    struct Big {
        char bytes[900];
    };
    using BigStorage = brindle::tweening::PooledStorage<Big>;
    const auto scrambled = [](std::vector<char*> v, size_t step) {
        for (size_t i = 0; i < v.size(); ++i) std::swap(v[i], v[(i * step) % v.size()]);
        return v;
    };
    std::vector<char*> first;
    for (int i = 0; i < 1500; ++i) first.push_back(static_cast<char*>(BigStorage::Take()));
    for (char* p : scrambled(first, 7919)) BigStorage::Give(p);
    std::vector<char*> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::vector<char*> all;
    for (char* expected : sorted) {
        all.push_back(static_cast<char*>(BigStorage::Take()));
        EXPECT_EQ(all.back(), expected);
    }
    // More chunks, then everything back in another order and taken again lowest first.
    for (int i = 0; i < 1500; ++i) all.push_back(static_cast<char*>(BigStorage::Take()));
    for (char* p : scrambled(all, 104729)) BigStorage::Give(p);
    std::sort(all.begin(), all.end());
    std::vector<char*> again;
    for (size_t i = 0; i < all.size(); ++i) again.push_back(static_cast<char*>(BigStorage::Take()));
    EXPECT_EQ(again, all);
    for (char* p : again) BigStorage::Give(p);
}

TEST(BlockPoolTest, BlockReleasedOnAnotherThreadIsReusedThere) {
    void* mine = Storage::Take();
    void* again = nullptr;
    std::thread other([&] {
        Storage::Give(mine);  // not one of this thread's chunks
        again = Storage::Take();
        Storage::Give(again);
    });
    other.join();
    EXPECT_EQ(again, mine);
    // The main thread's own block went to the other thread; this one keeps its other blocks.
    void* next = Storage::Take();
    EXPECT_NE(next, mine);
    Storage::Give(next);
}

}  // namespace
