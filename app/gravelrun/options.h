#pragma once
// The game's command line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace gravelrun {

struct Options {
    bool headless = false;
    bool autoplay = false;
    // Before each race the autopilot buys upgrades: "none", "cheapest" (the cheapest the money
    // covers, again and again) or "speed" (the speed upgrade whenever the money covers it).
    std::string buy = "none";
    bool portrait = false;
    bool debug = false;  // the debug panel's cheat page
    // The diagnostics overlay to show: "level" (the level flow) or "scenes"; empty for none.
    std::string diagnostics;
    std::optional<int> races;
    std::optional<int64_t> frames;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string level;
    std::string screenshot;
    std::string inputFile;
    std::string recordFile;
    std::string profile = "average";  // the autopilot's skill: assets/autopilot/<profile>.json
    int fps = 60;
    // --fps was given: it wins over the interface's frame-rate limiter.
    bool fpsGiven = false;
    bool stats = false;  // print the frame figures at exit
};

// The longest --data-dir taken: the files in it must still have names the system accepts.
inline constexpr std::size_t kMaxPathLength = 3072;

// Parses argv. Returns an exit code to stop with (0 after --help/--version), or nullopt to run.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace gravelrun
