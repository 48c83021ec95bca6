#pragma once
// How well the autopilot rides: a set of its settings as a content asset, so that headless runs
// can play a novice (late reactions, more misses), an average or an expert player (who also aims
// at trampolines, at bots it can knock over and at the finish's best bonus block).
#include "engine/core/data_asset.h"

namespace gravelrun {

class AutopilotProfile : public engine::DataAsset {
  public:
    float _lookAhead = 24;
    float _clearance = 1.4f;
    float _steerAngle = 20;
    float _pointReach = 5;
    float _dodgeAngle = 60;
    float _missChance = 0.04f;
    // Seconds between an obstacle coming into view and the first steer away from it.
    float _reactionDelay = 0;
    // What it rides at when the way there is clear, within `_aimRange` metres ahead.
    bool _aimAtTrampolines = false;
    bool _aimAtBots = false;
    bool _aimAtBestBonusBlock = false;
    float _aimRange = 30;
    // The widest turn, in degrees, it makes to reach something it aims at.
    float _aimAngle = 25;
    // Game seconds without a metre of progress down the track after which it gives the race up
    // through the reload button, as a stuck person would; 0 never.
    float _reloadWhenStuckFor = 25;
    // The chance of taking the fast (and riskier) branch of each fork.
    float _fastBranchChance = 0;
};

}  // namespace gravelrun
