#pragma once
// Save values straight to and from MS-NRBF bytes, without the tree of nrbf::Value in between. The
// bytes, the errors and the values are those of the tree route (nrbf::Write(ToNrbf(v)) and
// FromNrbf(nrbf::Read(bytes))); the tree stays the general model for tools and tests.
#include <any>
#include <cstdint>
#include <span>
#include <vector>

#include "saving/save_values.h"

namespace brindle::saving {

// Throws std::invalid_argument for a value that is not a save value (the message ToNrbf gives).
std::vector<std::uint8_t> EncodeSaveValue(const std::any& value);

// Throws nrbf::FormatError for a stream that is not a valid save graph (the message that
// nrbf::Read, or else FromNrbf, gives).
std::any DecodeSaveValue(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace brindle::saving
