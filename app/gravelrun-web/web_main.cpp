// gravelrun in a browser: the page (page.js) loads the data package, mounts the persistent save
// folder and starts this program with the settings it allows; the browser then calls Frame once
// per display frame. Everything the game needs across frames lives on the heap, since main()
// returns while the game goes on.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/asset_database.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/controller_rumble.h"
#include "engine/ui/presentation.h"
#include "game/modules/game_modules.h"
#include "game/race/autopilot_profile.h"
#include "race_session.h"
#include "saving/save_system.h"
#include "web_options.h"

namespace {

// The persistent folder the page mounts (IndexedDB) before main() runs.
constexpr const char* kDataDir = "/data";
constexpr const char* kAssetsDir = "/assets";

// Copies the persistent folder to the browser's storage; the page runs one copy at a time and
// repeats it when asked again meanwhile.
void SyncStorage() {
    EM_ASM({
        if (Module.grSync) Module.grSync();
    });
}

struct WebGame {
    engine::Runtime runtime;
    std::unique_ptr<engine::Presentation> presentation;
    std::unique_ptr<gravelrun::RaceSession> session;
    double lastFrame = 0;
    bool fixedStep = false;
    bool over = false;

    explicit WebGame(const engine::RuntimeConfig& config) : runtime(config) {}
};

void Stop(WebGame& game, int status, const std::string& why) {
    if (game.over) return;
    game.over = true;
    if (!why.empty()) std::fprintf(stderr, "gravelrun: %s\n", why.c_str());
    if (const auto* saves = brindle::saving::SaveSystem::Active())
        for (const auto& [id, reason] : saves->FailedSaves())
            std::fprintf(stderr, "gravelrun: save %s was not written: %s\n", id.c_str(),
                         reason.c_str());
    game.runtime.Shutdown();
    SyncStorage();
    emscripten_cancel_main_loop();
    EM_ASM(
        {
            if (Module.grStopped) Module.grStopped($0);
        },
        status);
}

void Frame(void* arg) {
    WebGame& game = *static_cast<WebGame*>(arg);
    if (game.over) return;
    const double now = emscripten_get_now();
    // A long pause (a hidden tab) is one ordinary frame, not a leap of the race.
    double dt = game.lastFrame > 0 ? (now - game.lastFrame) / 1000.0 : 1.0 / 60;
    if (dt > 0.1) dt = 0.1;
    game.lastFrame = now;
    try {
        game.runtime.Frame(game.fixedStep ? 0.0f : static_cast<float>(dt));
        game.session->AfterFrame();
        EM_ASM({
            if (Module.grFrame) Module.grFrame();
        });
    } catch (const std::exception& e) {
        Stop(game, 1, std::string("stopped: ") + e.what());
        return;
    }
    if (!game.session->failure().empty())
        Stop(game, 1, game.session->failure());
    else if (game.runtime.quitRequested())
        Stop(game, 0, "");
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "gravelrun: %s\n", why.c_str());
    EM_ASM({
        if (Module.grStopped) Module.grStopped(1);
    });
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    gravelrun::web::WebOptions options;
    std::string error;
    if (!gravelrun::web::ParseWebOptions(argc, argv, options, &error)) return Fail(error);

    engine::Random::SetProgramSeed(options.seed);
    if (!engine::EnsureDirectory(kDataDir, &error))
        return Fail("cannot use the save folder: " + error);
    // The log stays in the console: only the saves are kept in the browser's storage.
    engine::Log::SetStderrLevel(engine::LogType::Warning);
    engine::SetDurableWriteListener(&SyncStorage);

    engine::RuntimeConfig config;
    config.assetsRoot = kAssetsDir;
    config.dataDir = kDataDir;
    config.headless = false;
    // The autopilot rides at the fixed step of a headless run, so that a seed gives the race it
    // gives on the desktop; a person plays by the clock.
    config.fixedFrameStep = options.autoplay ? 1.0f / 60 : 0.0f;

    // Main returns while the game goes on: the game is never freed.
    auto* game = new WebGame(config);
    game->fixedStep = options.autoplay;
    engine::Runtime& runtime = game->runtime;
    engine::Time::set_targetFrameRate(60);
    gravelrun::RegisterGameModules(runtime);

    engine::PresentationConfig presentationConfig;
    presentationConfig.headless = false;
    double cssWidth = 390, cssHeight = 844;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    presentationConfig.window.width = static_cast<int>(cssWidth);
    presentationConfig.window.height = static_cast<int>(cssHeight);
    presentationConfig.window.resizable = true;
    game->presentation = engine::Presentation::Create(runtime, presentationConfig, &error);
    if (!game->presentation) return Fail(error);
    engine::ControllerRumble::SetEnabled(false);

    bool booted = false;
    try {
        booted = runtime.Boot();
    } catch (const std::exception& e) {
        engine::Log::Exception(e.what());
    }
    // Whatever the start did to the saves (a damaged one set aside, defaults written) is kept.
    SyncStorage();
    if (!booted) return Fail("cannot load the game's content");

    gravelrun::RaceSessionConfig sessionConfig;
    sessionConfig.races = options.races;
    sessionConfig.autopilot = options.autoplay;
    sessionConfig.windowed = true;
    if (options.autoplay) {
        const std::string profile = "autopilot/" + options.profile + ".json";
        sessionConfig.profile = runtime.assets().Load<gravelrun::AutopilotProfile>(profile);
        if (!sessionConfig.profile) return Fail("no autopilot profile '" + options.profile + "'");
    }
    game->session = std::make_unique<gravelrun::RaceSession>(runtime, sessionConfig, stdout);
    EM_ASM({
        if (Module.grStarted) Module.grStarted();
    });
    // The browser calls Frame at its display rate; main returns at once (no simulated infinite
    // loop: with wasm exceptions that unwinding would take the window down).
    emscripten_set_main_loop_arg(&Frame, game, 0, false);
    return 0;
}
