#include "options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace gravelrun {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"gravelrun: a downhill racing game"};
    app.set_version_flag("--version", std::string("gravelrun ") + GRAVELRUN_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window (the autopilot drives)");
    app.add_flag("--autoplay", o.autoplay, "Let the autopilot drive the player");
    app.add_flag("--portrait", o.portrait, "Open a phone-like portrait window");
    app.add_flag("--debug", o.debug, "Offer the cheat page in the debug panel (Escape opens it)");
    app.add_option("--diagnostics", o.diagnostics,
                   "Show a diagnostics overlay: level (the level flow, also logged; the "
                   "default) or scenes (scene reports)")
        ->expected(0, 1)
        ->default_str("level")
        ->check(CLI::IsMember({"level", "scenes"}));
    app.add_option("--races", o.races, "Quit after N race ends")->check(CLI::PositiveNumber);
    app.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed every random generator of the program");
    app.add_option("--data-dir", o.dataDir, "Folder for saves, logs and analytics");
    app.add_option("--assets", o.assetsDir, "Content folder (default: the installed assets)");
    app.add_option("--level", o.level, "Start at this level");
    app.add_option("--screenshot", o.screenshot,
                   "Write the last frame to this PNG file (windowed)");
    app.add_option("--input", o.inputFile, "Play a recorded input file instead of the autopilot");
    app.add_option("--record", o.recordFile, "Write the pointer input of this run to a file");
    app.add_option("--fps", o.fps, "Target frame rate")->check(CLI::Range(1, 1000));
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
    if (o.headless && o.inputFile.empty()) o.autoplay = true;
    return std::nullopt;
}

}  // namespace gravelrun
