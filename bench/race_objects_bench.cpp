// Engine objects and heap allocations per race of the game's own content, headless with the
// autopilot, through the same level flow and end panels as the game: each race counted from the
// frame its level has loaded to its race end ("during the race"), and per whole race cycle with the
// level load. The first races warm the pools (race effects are made on first use); after them the
// figure "objects_during_race" is the one that must stay 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/presentation.h"
#include "game/modules/game_modules.h"
#include "race_session.h"

namespace {

struct RaceFigures {
    uint64_t objectsDuringRace = 0;
    uint64_t objectsPerCycle = 0;
    uint64_t allocationsDuringRace = 0;
};

void BM_RacesOfTheGame(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::Random::SetProgramSeed(3);
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / "gravelrun_race_objects_bench").string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const int races = static_cast<int>(state.range(0));
    std::vector<RaceFigures> figures;
    for (auto _ : state) {
        engine::RuntimeConfig config;
        config.assetsRoot = std::string(GRAVELRUN_SOURCE_DIR) + "/assets";
        config.dataDir = dataDir;
        config.headless = true;
        engine::Runtime runtime(config);
        gravelrun::RegisterGameModules(runtime);
        engine::PresentationConfig pc;
        pc.headless = true;
        auto presentation = engine::Presentation::Create(runtime, pc);
        engine::AudioMixer::OpenSilent();
        if (!presentation || !runtime.Boot()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        gravelrun::RaceSessionConfig sc;
        sc.races = races;
        sc.autopilot = true;
        std::FILE* sink = std::fopen("/dev/null", "w");
        gravelrun::RaceSession session(runtime, sc, sink);

        // A level scene that has just loaded starts the count of its race.
        bool levelLoaded = false;
        runtime.sceneLoaded().Add([&](engine::Scene* scene, engine::LoadSceneMode) {
            if (scene && scene->name().rfind("level", 0) == 0) levelLoaded = true;
        });
        uint64_t raceStartObjects = engine::Object::createdCount();
        uint64_t raceStartAllocations = bench::AllocationCount();
        uint64_t cycleStartObjects = raceStartObjects;
        int seen = 0;
        for (int frame = 0; frame < 200000 && !runtime.quitRequested(); ++frame) {
            runtime.Frame();
            session.AfterFrame();
            if (levelLoaded) {
                levelLoaded = false;
                raceStartObjects = engine::Object::createdCount();
                raceStartAllocations = bench::AllocationCount();
            }
            if (session.raceEnds() != seen) {
                seen = session.raceEnds();
                const uint64_t now = engine::Object::createdCount();
                figures.push_back({now - raceStartObjects, now - cycleStartObjects,
                                   bench::AllocationCount() - raceStartAllocations});
                cycleStartObjects = now;
            }
            if (!session.failure().empty()) break;
        }
        std::fclose(sink);
        presentation.reset();
    }
    engine::Random::SetProgramSeed(std::nullopt);
    std::filesystem::remove_all(dataDir);
    for (size_t i = 0; i < figures.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        state.counters["race" + n + "_objects_during_race"] =
            static_cast<double>(figures[i].objectsDuringRace);
        state.counters["race" + n + "_objects_per_cycle"] =
            static_cast<double>(figures[i].objectsPerCycle);
        state.counters["race" + n + "_allocations_during_race"] =
            static_cast<double>(figures[i].allocationsDuringRace);
    }
}
BENCHMARK(BM_RacesOfTheGame)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
