/*
 * Gives loop and sequence modes fixed 32-bit values, numbered from 0.
 */
#pragma once
#include <cstdint>

namespace brindle::tweening {

enum class LoopType : int32_t { None = 0, PingPong = 1, Repeat = 2 };
enum class SequenceMode : int32_t { Sequential = 0, Parallel = 1 };

}  // namespace brindle::tweening
