/*
 * Holds the one listener list behind race cues, built on first use.
 */
#include "game/race/race_cues.h"

namespace gravelrun {

engine::CallbackList<void(RaceCue)>& RaceCues::Raised() {
    static engine::CallbackList<void(RaceCue)> list;
    return list;
}

}  // namespace gravelrun
