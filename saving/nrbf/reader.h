#pragma once
// MS-NRBF reader. Save files are outside input, so every count and length is checked against the
// bytes left and against ReadOptions before anything is allocated, nesting is bounded, and any
// fault ends the read with a FormatError naming it and the byte offset where it was found.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "saving/nrbf/value.h"

namespace brindle::saving::nrbf {

class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The limits of a graph the reader accepts. The save writer refuses a value beyond them before it
// writes anything, so that no save is written that the next start would refuse.
inline constexpr std::size_t kMaxDepth = 64;
inline constexpr std::size_t kMaxValues = std::size_t{1} << 20;

struct ReadOptions {
    // Records nested in place, and the longest chain of nodes from the root through references.
    std::size_t max_depth = kMaxDepth;
    // Members and array elements of the whole graph; a run of nulls costs only a few bytes in the
    // stream, so the bytes left do not bound how many slots a file can ask for.
    std::size_t max_values = kMaxValues;
    // A graph of shared nodes with a cycle is never freed on its own; a caller that accepts one
    // releases it with Dismantle().
    bool allow_cycles = false;
};

// Reads one graph. References (forward ones included) are resolved to the shared nodes; a boxed
// primitive (a system class "System.Int32" with the one member "m_value", and so on) is returned
// as the primitive itself. Throws FormatError.
Value Read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

}  // namespace brindle::saving::nrbf
