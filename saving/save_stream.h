#pragma once
// Save values straight to and from MS-NRBF bytes, without the tree of nrbf::Value in between. The
// bytes, the errors and the values are those of the tree route (nrbf::Write(ToNrbf(v)) and
// FromNrbf(nrbf::Read(bytes))); the tree stays the general model for tools and tests.
#include <any>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "saving/save_values.h"

namespace brindle::saving {

// Throws std::invalid_argument for a value that is not a save value (the message ToNrbf gives).
std::vector<std::uint8_t> EncodeSaveValue(const std::any& value);

// Throws std::invalid_argument, with EncodeSaveValue's message, when `value` cannot be written as a
// value held `depth` records below the root (an entry's value lies 2 below its entry array); the
// reader's limits on nesting and on the members and elements of one graph included.
void CheckSaveValue(const std::any& value, std::size_t depth = 0);

// The bytes of text a stream of `streamBytes` bytes may decode to (every naming of a shared string
// counted at its full size): a few times the stream, so memory stays within a small multiple of the
// file whatever it holds. The writer refuses a value beyond it, so every file it writes reads.
inline std::size_t DecodedTextBudget(std::size_t streamBytes) {
    return 4 * streamBytes + (std::size_t{1} << 20);
}

// Throws nrbf::FormatError for a stream that is not a valid save graph (the message that
// nrbf::Read, or else FromNrbf, gives).
std::any DecodeSaveValue(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace brindle::saving
