#pragma once
// The names of the keys, as content files and recorded input files write them ("Escape", "F1").
#include <optional>
#include <span>
#include <string_view>

#include "engine/input/input.h"

namespace engine {

struct KeyName {
    const char* name;
    KeyCode code;
};

std::span<const KeyName> KeyNames();
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
