#pragma once
// The browser program's settings: the few the page may pass (from its address), each checked
// again here. Nothing the page passes names a file or a folder: the data folder, the assets and
// any input file are fixed by the program.
#include <cstdint>
#include <optional>
#include <string>

namespace gravelrun::web {

struct WebOptions {
    std::optional<uint64_t> seed;
    std::optional<int> races;
    bool autoplay = false;
    std::string profile = "average";
};

// Reads "--seed N", "--races N", "--profile NAME" and "--autoplay"; false with one line in
// `error` for anything else or a value out of range.
bool ParseWebOptions(int argc, char** argv, WebOptions& out, std::string* error);

}  // namespace gravelrun::web
