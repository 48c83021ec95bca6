#pragma once
// Save files as JSON text, for people reading them (the gravelrun-save tool) and for checking a
// file before trusting it.
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "saving/nrbf/value.h"

namespace brindle::saving {

// Every value of the graph in JSON. Booleans, strings, 32-bit integers and doubles are plain JSON
// values; other primitives are {"$type": "<.NET name>", "value": ...}; a class instance is an
// object of its members with "$class" (and "$library" unless it is a system class); a list is
// {"$class": ..., "items": [...]}; a one-dimensional array is a JSON array. Non-finite numbers are
// the strings "NaN", "Infinity" and "-Infinity". A graph that names more than `maxValues` values
// (shared nodes are written at each naming) is an nrbf::FormatError.
nlohmann::ordered_json GraphToJson(const nrbf::Value& root, std::size_t maxValues = 1u << 22);

struct SaveFileCheck {
    bool valid = false;
    std::string reason;  // why not, when not valid
    std::size_t entries = 0;
};
// Valid: an MS-NRBF stream whose root is an AdaptableSave+Entry array of values the save system
// reads (only types the registry knows: register the saving module's types first).
SaveFileCheck CheckSaveFile(std::span<const std::uint8_t> bytes);

}  // namespace brindle::saving
