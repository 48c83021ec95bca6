// How fast the game's races run headless, and what they allocate while racing: the game's own
// race loop (race session, autopilot, end panels) at 60 frames per game second, as
// `gravelrun --headless --races 10 --seed 1` runs it. Counters:
//   real_time_ratio          game seconds raced over wall seconds of the whole run (loads too)
//   racing_real_time_ratio   the same over the wall seconds of racing frames only
//   allocations_per_racing_frame  heap allocations (malloc, calloc, realloc and operator new
//                            alike) in frames between a level's load and its race end
//   allocating_racing_frames frames among those that allocated at all (events: a bot woken or
//                            removed, a crash, the finish, first frames' Starts)
//   peak_frame_allocations   the most any one racing frame allocated
// With GRAVELRUN_ALLOC_TRACE=<file> set, every racing-frame allocation also writes its frame
// number and return addresses to <file> (and the process's memory map at the end), for
// bench/alloc_trace.py to name by stack.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "headless_game.h"

// Every heap allocation of the process goes through these (operator new included, which calls
// malloc): glibc's own entry points do the work.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {
std::atomic<uint64_t> g_mallocs{0};

// The optional trace: one line per allocation, "frame addr addr ...", written without allocating.
int g_traceFd = -1;
bool g_tracing = false;  // inside a racing frame
uint64_t g_traceFrame = 0;
thread_local bool t_inTrace = false;

void AppendHex(char*& out, uint64_t v) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v);
    while (n) *out++ = digits[--n];
}
void Trace() {
    if (!g_tracing || t_inTrace) return;
    t_inTrace = true;
    void* frames[48];
    const int depth = backtrace(frames, 48);
    char line[48 * 17 + 32];
    char* out = line;
    AppendHex(out, g_traceFrame);
    for (int i = 2; i < depth; ++i) {
        *out++ = ' ';
        AppendHex(out, reinterpret_cast<uintptr_t>(frames[i]));
    }
    *out++ = '\n';
    [[maybe_unused]] const ssize_t written =
        write(g_traceFd, line, static_cast<size_t>(out - line));
    t_inTrace = false;
}
void CopyMapsToTrace() {
    const int maps = open("/proc/self/maps", O_RDONLY);
    if (maps < 0) return;
    [[maybe_unused]] ssize_t w = write(g_traceFd, "maps\n", 5);
    char buf[4096];
    for (ssize_t n; (n = read(maps, buf, sizeof buf)) > 0;)
        w = write(g_traceFd, buf, static_cast<size_t>(n));
    close(maps);
}
}  // namespace

extern "C" void* malloc(size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing) [[unlikely]]
        Trace();
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing) [[unlikely]]
        Trace();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing) [[unlikely]]
        Trace();
    return __libc_realloc(p, n);
}

namespace {

uint64_t Mallocs() {
    return g_mallocs.load(std::memory_order_relaxed);
}

void BM_HeadlessRaces(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    if (const char* trace = std::getenv("GRAVELRUN_ALLOC_TRACE")) {
        g_traceFd = open(trace, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder before any traced allocation
    }
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / "gravelrun_race_speed_bench").string();
    const int races = static_cast<int>(state.range(0));
    double gameSeconds = 0, wallSeconds = 0, racingWallSeconds = 0;
    uint64_t racingFrames = 0, allocatingFrames = 0, racingAllocations = 0, peak = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Random::SetProgramSeed(1);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        {
            bench::HeadlessGame game(dataDir, races, 60);
            if (!game.booted()) {
                state.SkipWithError("the game did not boot");
                return;
            }
            engine::Runtime& runtime = game.runtime();
            gravelrun::RaceSession& session = game.session();
            // From the frame after a level scene has loaded to its race end.
            bool& racing = game.levelLoaded;
            int seen = 0;
            for (int frame = 0; frame < 1000000 && !runtime.quitRequested(); ++frame) {
                const bool timed = racing;
                const double before = engine::Time::time();
                const uint64_t allocations = Mallocs();
                const auto frameStart = Clock::now();
                g_traceFrame = racingFrames;
                g_tracing = timed && g_traceFd >= 0;
                runtime.Frame();
                session.AfterFrame();
                g_tracing = false;
                if (timed) {
                    racingWallSeconds +=
                        std::chrono::duration<double>(Clock::now() - frameStart).count();
                    gameSeconds += engine::Time::time() - before;
                    const uint64_t made = Mallocs() - allocations;
                    ++racingFrames;
                    racingAllocations += made;
                    if (made) ++allocatingFrames;
                    if (made > peak) peak = made;
                }
                if (session.raceEnds() != seen) {
                    seen = session.raceEnds();
                    racing = false;
                }
                if (!session.failure().empty()) break;
            }
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    engine::Random::SetProgramSeed(std::nullopt);
    if (g_traceFd >= 0) {
        CopyMapsToTrace();
        close(g_traceFd);
        g_traceFd = -1;
    }
    std::filesystem::remove_all(dataDir);
    state.counters["game_seconds"] = gameSeconds;
    state.counters["wall_seconds"] = wallSeconds;
    state.counters["real_time_ratio"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["racing_real_time_ratio"] =
        racingWallSeconds > 0 ? gameSeconds / racingWallSeconds : 0;
    state.counters["racing_frames"] = static_cast<double>(racingFrames);
    state.counters["allocations_per_racing_frame"] =
        racingFrames ? static_cast<double>(racingAllocations) / racingFrames : 0;
    state.counters["allocating_racing_frames"] = static_cast<double>(allocatingFrames);
    state.counters["peak_frame_allocations"] = static_cast<double>(peak);
}
BENCHMARK(BM_HeadlessRaces)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
