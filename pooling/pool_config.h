#pragma once
// How a pool is sized and checked: the storage it starts with, the most inactive instances it
// keeps, whether returning an instance twice is an error, and whether pool-aware elements hear
// about it.
namespace brindle {

struct PoolConfig {
    int defaultCapacity = 10;
    int maxSize = 10000;
    bool collectionCheck = true;
    bool abstractionSupport = true;

    static constexpr PoolConfig Default() { return PoolConfig{}; }
};

}  // namespace brindle
