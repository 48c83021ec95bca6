// gravelrun: the game executable.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "debug/scenes_observer.h"
#include "debug/world_graph_manager_gui.h"
#include "engine/audio/audio.h"
#include "engine/core/asset_database.h"
#include "engine/core/directory_lock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/controller_rumble.h"
#include "engine/ui/presentation.h"
#include "game/modules/game_modules.h"
#include "game/race/autopilot_profile.h"
#include "game/ui/cheat_panel.h"
#include "input_script.h"
#include "options.h"
#include "quit_signals.h"
#include "race_session.h"
#include "run_stats.h"
#include "saving/save_system.h"
#include "scenes/scene_manager.h"
#include "scenes/world_graph_manager.h"

namespace {

std::string AssetsDirectory(const gravelrun::Options& o) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("GRAVELRUN_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (std::filesystem::is_directory(GRAVELRUN_ASSETS_DIR, ec)) return GRAVELRUN_ASSETS_DIR;
    return "assets";
}

// Frame pacing of windowed runs: the wall-clock step of each frame, sleeping down to the engine's
// target frame rate (read every frame, so a component that changes it takes effect at once) when
// vsync does not already hold it there. No target (0 or less) leaves the pace to vsync. A rate
// given on the command line (`fixedFps` > 0) is kept whatever the interface's limiter asks.
class FrameClock {
  public:
    explicit FrameClock(int fixedFps) : fixedFps_(fixedFps), last_(Clock::now()) {}
    float Tick() {
        const int fps = fixedFps_ > 0 ? fixedFps_ : engine::Time::targetFrameRate();
        if (fps > 0) {
            const auto target = last_ + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(1.0 / fps));
            if (Clock::now() < target) std::this_thread::sleep_until(target);
        }
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return static_cast<float>(dt);
    }

  private:
    using Clock = std::chrono::steady_clock;
    int fixedFps_;
    Clock::time_point last_;
};

// Starts the level flow at the level of that name: the level manager's start-level choice takes
// it when the manager loads the saved level itself, otherwise it is loaded now. A scene of the
// build that is no level of the world graph (the demo scene) is loaded on its own.
bool StartAtLevel(engine::Runtime& runtime, const std::string& name) {
    const std::string path = "scenes/" + name + ".json";
    brindle::WorldGraphManager* manager = nullptr;
    brindle::SceneManager::TryGetModule(manager);
    brindle::SceneHandle* handle = nullptr;
    if (manager && manager->CurrentResolver() &&
        manager->CurrentResolver()->TryGetHandleFromScenePath(path, handle) && handle) {
        if (!manager->_loadFromSave) return manager->LoadLevel(handle);
        manager->_references.NextLevelGUID.SetValue(handle->GUID());
        return true;
    }
    if (runtime.BuildIndexOfPath(path) >= 0) return runtime.LoadScene(path);
    std::fprintf(stderr, "gravelrun: no level named '%s'\n", name.c_str());
    return false;
}

bool HasLevelFlow() {
    brindle::WorldGraphManager* manager = nullptr;
    return brindle::SceneManager::TryGetModule(manager) && manager->CurrentResolver();
}

}  // namespace

int main(int argc, char** argv) {
    gravelrun::RunStats runStats;
    gravelrun::Options options;
    if (auto code = gravelrun::ParseOptions(argc, argv, options)) return *code;

    std::vector<gravelrun::RecordedPointerEvent> recordedInput;
    std::string error;
    if (!options.inputFile.empty() &&
        !gravelrun::ReadInputFile(options.inputFile, recordedInput, &error)) {
        std::fprintf(stderr, "gravelrun: %s\n", error.c_str());
        return 2;
    }

    engine::Random::SetProgramSeed(options.seed);
    const std::string dataDir =
        options.dataDir.empty() ? engine::DefaultDataDirectory() : options.dataDir;
    if (!engine::EnsureDirectory(dataDir, &error)) {
        std::fprintf(stderr, "gravelrun: cannot use the data directory: %s\n", error.c_str());
        return 1;
    }
    // One game per data directory: two would write the same save files.
    engine::DirectoryLock lock;
    if (!lock.Acquire(dataDir, &error)) {
        std::fprintf(stderr, "gravelrun: %s\n", error.c_str());
        return 1;
    }
    engine::Log::SetStderrLevel(engine::LogType::Warning);
    engine::Log::OpenFile(dataDir + "/gravelrun.log");

    engine::PresentationConfig presentationConfig;
    presentationConfig.window.portrait = options.portrait;
    // Only a run that writes a screenshot needs its last frame kept off screen.
    presentationConfig.graphics.keepLastFrame = !options.screenshot.empty();
    bool headless = options.headless;
    // The game's own window, opened at once: whether it opens decides a headless run.
    std::unique_ptr<engine::Window> window;
    if (!headless) {
        window = engine::Window::Create(presentationConfig.window, &error);
        if (!window) {
            std::fprintf(stderr, "gravelrun: %s; running headless with the autopilot\n",
                         error.c_str());
            headless = true;
            options.autoplay = true;
        }
    }
    presentationConfig.headless = headless;

    engine::RuntimeConfig config;
    config.assetsRoot = AssetsDirectory(options);
    config.dataDir = dataDir;
    config.headless = headless;
    // Headless runs step a fixed frame so they repeat exactly; windowed runs follow the clock; a
    // recording that holds its frames' steps runs on them, windowed or not.
    const bool replaySteps = gravelrun::HoldsSteps(recordedInput);
    config.fixedFrameStep =
        headless && !replaySteps ? 1.0f / static_cast<float>(options.fps) : 0.0f;

    int status = 0;
    {
        engine::Runtime runtime(config);
        engine::Time::set_targetFrameRate(options.fps);
        gravelrun::RegisterGameModules(runtime);
        gravelrun::ui::CheatPanel::SetEnabled(options.debug);
        float fallbackStep = 0.0f;
        auto presentation =
            engine::Presentation::Create(runtime, presentationConfig, &error, std::move(window));
        if (!presentation && !headless) {
            std::fprintf(stderr, "gravelrun: %s; running headless with the autopilot\n",
                         error.c_str());
            presentationConfig.headless = true;
            presentation = engine::Presentation::Create(runtime, presentationConfig, &error);
            // The runtime was made for a window (its clock follows the wall clock): step it as a
            // headless run would, or no frame would ever advance the game.
            fallbackStep = 1.0f / static_cast<float>(options.fps);
            options.autoplay = true;
        }
        // Headless runs are silent without asking for a sound device and never look for a game
        // controller; windowed runs use both when there are any.
        const bool windowed = presentation && presentation->windowed();
        if (!windowed) engine::AudioMixer::OpenSilent();
        engine::ControllerRumble::SetEnabled(windowed);
        // After the window system's start, whose own handlers these replace.
        gravelrun::InstallQuitSignals();
        bool booted = false;
        try {
            booted = presentation && runtime.Boot();
        } catch (const std::exception& e) {
            // A start-up hook that fails (bad settings) stops the program like missing content.
            engine::Log::Exception(e.what());
        }
        if (!booted) {
            std::fprintf(stderr,
                         "gravelrun: cannot load the game's content from %s (details in %s)\n",
                         config.assetsRoot.c_str(), (dataDir + "/gravelrun.log").c_str());
            status = 1;
        } else {
            if (!options.diagnostics.empty()) {
                // One overlay at a time: both lay themselves out from the top-left corner.
                engine::SceneObject* tools = engine::SceneObject::Create("Diagnostics");
                if (options.diagnostics == "scenes")
                    tools->AddComponent<brindle::debug::ScenesObserver>();
                else
                    tools->AddComponent<brindle::debug::WorldGraphManagerGUI>();
                tools->KeepAliveAcrossSceneLoads();
            }
            if (!options.level.empty() && !StartAtLevel(runtime, options.level)) status = 2;
            if (status == 0 && options.races && !HasLevelFlow()) {
                // Without levels no race would ever end.
                std::fprintf(stderr, "gravelrun: --races needs the world graph of levels\n");
                status = 2;
            }
            gravelrun::RaceSessionConfig sessionConfig;
            sessionConfig.races = options.races;
            sessionConfig.autopilot = options.autoplay;
            sessionConfig.buyPolicy = options.buy;
            sessionConfig.windowed = presentation->windowed();
            if (options.autoplay) {
                const std::string profile = "autopilot/" + options.profile + ".json";
                sessionConfig.profile = runtime.assets().Load<gravelrun::AutopilotProfile>(profile);
                if (!sessionConfig.profile) {
                    std::fprintf(stderr, "gravelrun: no autopilot profile '%s' (%s)\n",
                                 options.profile.c_str(), profile.c_str());
                    status = 2;
                }
            }
            gravelrun::RaceSession session(runtime, sessionConfig, stdout);
            std::optional<gravelrun::InputPlayer> player;
            if (!recordedInput.empty()) player.emplace(std::move(recordedInput));
            gravelrun::InputRecorder recorder;
            if (!options.recordFile.empty() && !recorder.Open(options.recordFile, &error)) {
                std::fprintf(stderr, "gravelrun: %s\n", error.c_str());
                status = 2;
            }
            FrameClock clock(options.fpsGiven ? options.fps : 0);
            int64_t frames = 0;
            while (status == 0 && !runtime.quitRequested() &&
                   (!options.frames || frames < *options.frames)) {
                if (const int sig = gravelrun::QuitSignal()) {
                    engine::Log::Info("gravelrun: quitting on signal " + std::to_string(sig));
                    runtime.RequestQuit();
                    break;
                }
                if (player) player->BeforeFrame(frames);
                // The step this frame advances the clock by: the window's clock, the headless
                // fixed step (or the fallback's when a window could not start), or the recording's.
                float step = presentation->windowed()    ? clock.Tick()
                             : config.fixedFrameStep > 0 ? config.fixedFrameStep
                                                         : fallbackStep;
                if (replaySteps) step = player->step();
                const bool racing = session.levelBound();
                runtime.Frame(step);
                if (options.stats) runStats.AfterFrame(racing, presentation->renderStats());
                recorder.AfterFrame(frames, step);
                session.AfterFrame();
                ++frames;
            }
            if (status == 0 && !session.failure().empty()) {
                std::fprintf(stderr, "gravelrun: %s\n", session.failure().c_str());
                status = 1;
            }
            if (status == 0 && !options.screenshot.empty() &&
                !presentation->SaveScreenshot(options.screenshot, &error)) {
                std::fprintf(stderr, "gravelrun: no screenshot: %s\n", error.c_str());
                status = 1;
            }
            if (options.stats) runStats.Print(stdout);
            runtime.Shutdown();
            if (const int sig = gravelrun::QuitSignal()) {
                std::fprintf(stderr, "gravelrun: quit on signal %d (%s)\n", sig, strsignal(sig));
                if (status == 0) status = 128 + sig;
            }
        }
        // Saves that could not be written at the end (a full or read-only disk, a file that could
        // not be read at start) make the quit a failure that says which.
        if (const auto* saves = brindle::saving::SaveSystem::Active();
            saves && !saves->FailedSaves().empty()) {
            for (const auto& [id, why] : saves->FailedSaves())
                std::fprintf(stderr, "gravelrun: save %s was not written: %s\n", id.c_str(),
                             why.c_str());
            if (status == 0) status = 1;
        }
        engine::ControllerRumble::Shutdown();
        presentation.reset();
    }
    engine::Log::CloseFile();
    return status;
}
