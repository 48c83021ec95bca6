#pragma once
// What the bots did in one race, watched from outside the race between frames: how many raced,
// how many crashed (and how many of those in the first seconds after the start, when a pack that
// wrecks itself shows), how often the player passed one that was still riding, and how many were
// ahead when the race ended. The race session prints it as the race-stats line.
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"

namespace gravelrun {

class Character;

struct RaceStatsFigures {
    int bots = 0;
    int botsAhead = 0;
    int botCrashes = 0;
    int earlyBotCrashes = 0;
    int overtakes = 0;
};

class RaceStats {
  public:
    // Crashes within this many game seconds of the start count as early.
    explicit RaceStats(double earlyWindow) : earlyWindow_(earlyWindow) {}
    ~RaceStats() { Unbind(); }
    RaceStats(const RaceStats&) = delete;
    RaceStats& operator=(const RaceStats&) = delete;

    // Starts watching the bots of a freshly loaded level.
    void Bind(Character* player, const std::vector<Character*>& bots);
    void Unbind();
    // Once a frame while the race runs.
    void Watch(double now);
    // The figures at the race end (bots ahead counted now).
    RaceStatsFigures Finish() const;

  private:
    struct Bot {
        engine::Ref<Character> rider;
        engine::ListenerToken crashToken, stopToken;
        bool ahead = false;
        bool crashed = false;  // thrown off
        bool stopped = false;  // thrown off or finished: where it stands no longer changes
        bool counted = false;
    };

    double earlyWindow_;
    engine::Ref<Character> player_;
    std::vector<Bot> bots_;
    double start_ = -1;
    RaceStatsFigures figures_;
};

}  // namespace gravelrun
