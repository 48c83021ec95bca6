#pragma once
// Reading content files: a missing or malformed file is an error message, never an exception.
#include <string>

#include "engine/core/field_codecs.h"

namespace engine {

// Parses the JSON file at `path`; false with the error logged as "<label>: <reason>" otherwise.
bool ReadJsonFile(const std::string& path, const std::string& label, Json& out);

}  // namespace engine
