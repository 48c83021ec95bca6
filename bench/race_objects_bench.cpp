// Engine objects and heap allocations per race of the game's own content, headless with the
// autopilot, through the same level flow and end panels as the game: each race counted from the
// frame its level has loaded to its race end ("during the race"), and per whole race cycle with the
// level load. The first races warm the pools (race effects are made on first use); after them the
// figure "objects_during_race" is the one that must stay 0.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "headless_game.h"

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
        bench::HeadlessGame game(dataDir, races);
        if (!game.booted()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        engine::Runtime& runtime = game.runtime();
        gravelrun::RaceSession& session = game.session();
        // A level scene that has just loaded starts the count of its race.
        bool& levelLoaded = game.levelLoaded;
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
