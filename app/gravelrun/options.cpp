/*
 * Turns the command line into an Options value and tells the caller whether to run on or stop with
 * an exit code. Most switches are bound straight to fields of Options, so the parser fills them
 * in; the whole-number limits and the seed go through local text and ParseWhole first. Checks the
 * parser does not make itself follow once it has finished, and the first complaint goes to stderr
 * with code 2. Fields may already be changed when that happens, so the result is for use only
 * after nullopt.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

namespace gravelrun {
namespace {

// A whole number written in plain decimal digits, within lo..hi; the one-line complaint otherwise.
template <class T>
std::optional<std::string> ParseWhole(const std::string& name, const std::string& text, T lo, T hi,
                                      T& out) {
    const std::string range =
        name + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    // from_chars alone would take "-0" as zero, so a sign is ruled out here, along with spaces and
    // empty text.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too big for T shows up in ec, not in value: "3000000000" for an int leaves value at
    // 0 and sets result_out_of_range. The caller's variable is untouched on every failing path.
    if (!digits || ec != std::errc() || end != text.data() + text.size() || value < lo ||
        value > hi)
        return range + ", not '" + text + "'";
    out = value;
    return std::nullopt;
}

}  // namespace

// The options hold references to the fields of o and to the local texts, so these must outlive
// parse(). Values already in o act as the defaults for switches that are not given.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"gravelrun: a downhill racing game"};
    app.set_version_flag("--version", std::string("gravelrun ") + GRAVELRUN_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window (the autopilot drives)");
    app.add_flag("--autoplay", o.autoplay, "Let the autopilot drive the player");
    app.add_option("--buy", o.buy,
                   "Before each race buy upgrades: cheapest (again and again while the money "
                   "covers one), speed (only the speed upgrade) or none")
        ->check(CLI::IsMember({"none", "cheapest", "speed"}));
    app.add_flag("--portrait", o.portrait, "Open a phone-like portrait window");
    app.add_flag("--debug", o.debug, "Offer the cheat page in the debug panel (Escape opens it)");
    app.add_option("--diagnostics", o.diagnostics,
                   "Show a diagnostics overlay: level (the level flow, also logged; the "
                   "default) or scenes (scene reports)")
        ->expected(0, 1)
        ->default_str("level")
        ->check(CLI::IsMember({"level", "scenes"}));
    // Numbers are taken as text and checked here: the parser's own conversions wrap negative
    // and too large values round, and its range messages print the limits of a double.
    std::string races, frames, seed;
    app.add_option("--races", races, "Quit after N race ends (1 or more)");
    app.add_option("--frames", frames, "Quit after N frames");
    app.add_option("--seed", seed, "Seed every random generator of the program (0 .. 2^64-1)");
    app.add_option("--data-dir", o.dataDir, "Folder for saves, logs and analytics");
    app.add_option("--assets", o.assetsDir, "Content folder (default: the installed assets)");
    app.add_option("--level", o.level, "Start at this level");
    app.add_option("--screenshot", o.screenshot,
                   "Write the last frame to this PNG file (windowed)");
    app.add_option("--input", o.inputFile, "Play a recorded input file instead of the autopilot");
    app.add_option("--record", o.recordFile, "Write the pointer input of this run to a file");
    app.add_option("--profile", o.profile,
                   "The autopilot's skill: novice, average or expert (assets/autopilot/NAME.json)")
        ->capture_default_str();
    CLI::Option* fps =
        app.add_option("--fps", o.fps,
                       "Target frame rate (given here, it wins over the interface's limiter)")
            ->check(CLI::Range(1, 1000));
    app.add_flag("--stats", o.stats,
                 "At exit print frames per second, draw calls and triangles per frame and the "
                 "time from launch to the first race frame");
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must come before the general one; otherwise --help would end with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "gravelrun: %s (see --help)\n", e.what());
        return 2;
    }
    // The value cannot show this: an explicit --fps 60 equals the default.
    o.fpsGiven = fps->count() > 0;
    std::optional<std::string> bad;
    // The text stays empty when the option is absent, and the optional then keeps its state. Each
    // later check is skipped once bad is set, so "--races 0 --seed x" complains only about
    // --races.
    if (!races.empty()) {
        int n = 0;
        bad = ParseWhole("--races", races, 1, std::numeric_limits<int>::max(), n);
        if (!bad) o.races = n;
    }
    if (!bad && !frames.empty()) {
        int64_t n = 0;
        // The type is spelled out because the literal 0 is an int and would clash with the int64_t
        // arguments in deduction.
        bad = ParseWhole<int64_t>("--frames", frames, 0, std::numeric_limits<int64_t>::max(), n);
        if (!bad) o.frames = n;
    }
    if (!bad && !seed.empty()) {
        uint64_t n = 0;
        bad = ParseWhole<uint64_t>("--seed", seed, 0, std::numeric_limits<uint64_t>::max(), n);
        if (!bad) o.seed = n;
    }
    if (!bad && o.dataDir.size() > kMaxPathLength)
        bad = "--data-dir is longer than " + std::to_string(kMaxPathLength) + " bytes";
    if (bad) {
        std::fprintf(stderr, "gravelrun: %s (see --help)\n", bad->c_str());
        return 2;
    }
    // Without a window or a recording nothing else would steer, so the autopilot takes over. With
    // --input, autoplay stays as given.
    if (o.headless && o.inputFile.empty()) o.autoplay = true;
    return std::nullopt;
}

}  // namespace gravelrun
