#pragma once
// The game as `gravelrun --headless` runs it, for the race benches: the runtime with the game's
// modules and content, a headless presentation, silent audio, and the game's race session with the
// autopilot, its lines going nowhere.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/presentation.h"
#include "game/modules/game_modules.h"
#include "race_session.h"

namespace bench {

class HeadlessGame {
  public:
    // `frameRate` > 0 steps the clock by one frame of that rate per frame, as the game's headless
    // runs do; 0 keeps the runtime's own clock.
    HeadlessGame(const std::string& dataDir, int races, int frameRate = 0)
        : runtime_(Config(dataDir, frameRate)) {
        if (frameRate > 0) engine::Time::set_targetFrameRate(frameRate);
        gravelrun::RegisterGameModules(runtime_);
        engine::PresentationConfig pc;
        pc.headless = true;
        presentation_ = engine::Presentation::Create(runtime_, pc);
        engine::AudioMixer::OpenSilent();
        if (!presentation_ || !runtime_.Boot()) return;
        gravelrun::RaceSessionConfig sc;
        sc.races = races;
        sc.autopilot = true;
        sink_ = std::fopen("/dev/null", "w");
        session_.emplace(runtime_, sc, sink_);
        runtime_.sceneLoaded().Add([this](engine::Scene* scene, engine::LoadSceneMode) {
            if (scene && scene->name().rfind("level", 0) == 0) levelLoaded = true;
        });
    }
    ~HeadlessGame() {
        if (sink_) std::fclose(sink_);
        runtime_.Shutdown();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool booted() const { return session_.has_value(); }
    engine::Runtime& runtime() { return runtime_; }
    gravelrun::RaceSession& session() { return *session_; }

    // Set when a level scene has loaded; the benches clear it as they count.
    bool levelLoaded = false;

  private:
    static engine::RuntimeConfig Config(const std::string& dataDir, int frameRate) {
        engine::RuntimeConfig config;
        config.assetsRoot = std::string(GRAVELRUN_SOURCE_DIR) + "/assets";
        config.dataDir = dataDir;
        config.headless = true;
        if (frameRate > 0) config.fixedFrameStep = 1.0f / static_cast<float>(frameRate);
        return config;
    }

    engine::Runtime runtime_;
    std::unique_ptr<engine::Presentation> presentation_;
    std::FILE* sink_ = nullptr;
    std::optional<gravelrun::RaceSession> session_;
};

}  // namespace bench
