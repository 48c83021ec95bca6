#pragma once
// What --stats prints at exit: how fast a run drew once a race was on screen (frames per second,
// draw calls and triangles per frame) and how long the launch took to its first race frame.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "engine/render/render_queue.h"

namespace gravelrun {

class RunStats {
  public:
    RunStats();

    // After each frame: `racing` says a race was bound before the frame began, `render` is what
    // the frame drew.
    void AfterFrame(bool racing, const engine::RenderStats& render);
    // One JSON line: {"event":"stats",...}.
    void Print(std::FILE* out) const;

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point launch_;
    Clock::time_point firstRaceFrame_{};
    Clock::time_point last_{};
    double launchToFirstRaceFrame_ = -1;
    int64_t raceFrames_ = 0;
    int64_t drawCalls_ = 0;
    int64_t triangles_ = 0;
};

}  // namespace gravelrun
