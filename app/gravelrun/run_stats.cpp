#include "run_stats.h"

#include <time.h>

#include <unistd.h>
#include <fstream>
#include <string>

namespace gravelrun {
namespace {

// Seconds since the process was started by the system (its start time in /proc against the boot
// clock), so that loading the program and its libraries counts too; 0 where that is unknown.
double SecondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return 0;
    // The command name may hold spaces and parentheses: the fields after it follow the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    size_t pos = close + 2;
    // starttime is field 22; the text after ')' starts with field 3.
    for (int field = 3; field < 22 && pos != std::string::npos; ++field) {
        pos = stat.find(' ', pos);
        if (pos != std::string::npos) ++pos;
    }
    if (pos == std::string::npos) return 0;
    const double ticks = std::strtod(stat.c_str() + pos, nullptr);
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    const double since = static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 -
                         ticks / static_cast<double>(perSecond);
    return since > 0 && since < 60 ? since : 0;
}

}  // namespace

RunStats::RunStats()
    : launch_(Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(SecondsSinceProcessStart()))) {}

void RunStats::AfterFrame(bool racing, const engine::RenderStats& render) {
    if (!racing) return;
    const Clock::time_point now = Clock::now();
    if (launchToFirstRaceFrame_ < 0) {
        // The first race frame's own time is loading that ends in it; the rate counts from here.
        launchToFirstRaceFrame_ = std::chrono::duration<double>(now - launch_).count();
        firstRaceFrame_ = now;
        last_ = now;
        return;
    }
    ++raceFrames_;
    drawCalls_ += render.drawCalls;
    triangles_ += render.triangles;
    last_ = now;
}

void RunStats::Print(std::FILE* out) const {
    const double seconds = std::chrono::duration<double>(last_ - firstRaceFrame_).count();
    const double frames = static_cast<double>(raceFrames_);
    std::fprintf(out,
                 "{\"event\":\"stats\",\"fps\":%.1f,\"frames\":%lld,\"draw_calls\":%.1f,"
                 "\"triangles\":%.0f,\"first_race_frame_s\":%.3f}\n",
                 seconds > 0 ? frames / seconds : 0.0, static_cast<long long>(raceFrames_),
                 raceFrames_ ? static_cast<double>(drawCalls_) / frames : 0.0,
                 raceFrames_ ? static_cast<double>(triangles_) / frames : 0.0,
                 launchToFirstRaceFrame_);
    std::fflush(out);
}

}  // namespace gravelrun
