#pragma once
// The moments of the player's race that the game answers with a sound, raised where the race
// code gives its haptic pulse for them. The interface's sound player listens; nothing in the race
// depends on anyone listening.
#include "engine/core/callback_list.h"

namespace gravelrun {

enum class RaceCue : int {
    Trampoline = 0,  // thrown up by a trampoline
    Gravel = 1,      // riding over gravel (raised every physics step while on it)
    Wood = 2,        // onto a wooden patch
    Crash = 3,       // the player's crash
    KnockOver = 4,   // the player knocked a bot over
    BonusBlock = 5,  // the first bonus block hit behind the finish
    WallHit = 6,     // the player rode into a wall
};
inline constexpr int kRaceCueCount = 7;

struct RaceCues {
    static engine::CallbackList<void(RaceCue)>& Raised();
    static void Raise(RaceCue cue) { Raised().Invoke(cue); }
};

}  // namespace gravelrun
