#include "race_stats.h"

#include "engine/core/transform.h"
#include "game/race/character.h"

namespace gravelrun {

void RaceStats::Bind(Character* player, const std::vector<Character*>& bots) {
    Unbind();
    player_ = engine::Ref<Character>(player);
    bots_.resize(bots.size());
    const float z = player->transform()->position().z;
    for (size_t i = 0; i < bots.size(); ++i) {
        Bot& b = bots_[i];
        b.rider = engine::Ref<Character>(bots[i]);
        b.ahead = bots[i]->transform()->position().z > z;
        // Every crash of a bot throws its body; a finish only stops it.
        b.crashToken =
            bots[i]->OnRagdoll.Add([this, i](engine::Vector3) { bots_[i].crashed = true; });
    }
    figures_.bots = static_cast<int>(bots_.size());
}

void RaceStats::Unbind() {
    for (Bot& b : bots_)
        if (Character* c = b.rider.get()) {
            c->OnRagdoll.Remove(b.crashToken);
            c->OnStop.Remove(b.stopToken);
        }
    player_ = {};
    bots_.clear();
    start_ = -1;
    figures_ = {};
}

void RaceStats::Watch(double now) {
    const Character* player = player_.get();
    if (!player) return;
    // The race starts with the player's first move.
    if (start_ < 0 && player->CurrentSpeed() > 0) start_ = now;
    const float z = player->transform()->position().z;
    for (Bot& b : bots_) {
        if (b.counted) continue;
        if (b.crashed) {
            b.counted = true;
            ++figures_.botCrashes;
            if (start_ < 0 || now - start_ <= earlyWindow_) ++figures_.earlyBotCrashes;
            continue;
        }
        // A bot that finished waits at the wall and is removed later: it stays ahead if it was.
        const Character* c = b.rider.get();
        if (!c || b.stopped) continue;
        const bool ahead = c->transform()->position().z > z;
        if (b.ahead && !ahead) ++figures_.overtakes;
        b.ahead = ahead;
    }
}

RaceStatsFigures RaceStats::Finish() const {
    RaceStatsFigures f = figures_;
    for (const Bot& b : bots_)
        if (!b.crashed && b.ahead) ++f.botsAhead;
    return f;
}

}  // namespace gravelrun
