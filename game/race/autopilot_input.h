#pragma once
// The headless game's driver, and the one behind --autoplay: a control for the player's rider that
// rides the level's racing line (the way-point graph where a level has none), looks ahead for rocks
// and walls on the layer the rider's crash sensor sees and steers around them, and holds to boost
// on clear stretches. It is no perfect rider: now and then it does not notice an obstacle in time,
// so some races end in a crash.
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "game/race/autopilot_profile.h"
#include "game/race/base_input.h"
#include "game/race/point.h"
#include "game/race/racing_line.h"
#include "mvvm/member_references.h"

namespace engine {
class Transform;
}

namespace gravelrun {

class Character;
class EnemyEntity;
class FinishBlock;
class TrampolineTrigger;

class AutopilotInput : public BaseInput {
  public:
    // The race start, as the joystick raises it on the first touch.
    brindle::mvvm::Event<> _gameCamera;
    brindle::mvvm::Event<> _hideShop;
    // The layers it avoids; when empty, those of the rider's crash sensor and the walls'.
    engine::LayerMask _deathLayer;
    // How far ahead it looks for obstacles, in metres.
    float _lookAhead = 24;
    // Half the width of the lane it keeps free: the controller's radius and a margin.
    float _clearance = 1.4f;
    // The heading error, in degrees, that asks for a full steer.
    float _steerAngle = 20;
    // How near a way point must come before it heads for the next one.
    float _pointReach = 5;
    // The widest turn away from its course it considers to get round an obstacle, in degrees.
    float _dodgeAngle = 60;
    // The chance that an obstacle coming into view goes unnoticed until it is passed (or hit).
    float _missChance = 0.04f;
    // Seconds between an obstacle coming into view and the first steer away from it.
    float _reactionDelay = 0;
    bool _aimAtTrampolines = false;
    bool _aimAtBots = false;
    bool _aimAtBestBonusBlock = false;
    float _aimRange = 30;
    float _aimAngle = 25;
    // Game seconds without a metre of progress down the track (+z) after which the race is
    // given up through the reload button; 0 never.
    float _reloadWhenStuckFor = 25;
    // The chance that it takes the fast branch of a fork (drawn for each fork as it nears it).
    float _fastBranchChance = 0;

    // One fork of the racing line as this rider rode it: the branch, and the game times at
    // which it passed the divider's nose and tail (-1 while not yet).
    struct ForkPass {
        bool fast = false;
        double entered = -1, left = -1;
    };

    // Takes every setting of a profile.
    void ApplyProfile(const AutopilotProfile& profile);

    // Puts an autopilot on the player's rider in place of its current control: the race start
    // events are taken over from a joystick, the movement listens to the autopilot's start, and
    // the old control is disabled. Returns the autopilot (the existing one when called again).
    static AutopilotInput* TakeOver(Character* player);

    bool IsHolding() const override { return _holding; }
    float GetVertical() const override { return _holding ? 1.0f : 0.0f; }
    float GetHorizontal() const override { return _horizontal; }

    // The nearest distance at which a lane of the autopilot's width, from `origin` along
    // `direction`, meets an obstacle; `_lookAhead` when it is clear.
    float FreeDistance(const engine::Vector3& origin, const engine::Vector3& direction) const;
    Point* Target() const { return _target.get(); }
    // Whether it has given the started race up (stuck for `_reloadWhenStuckFor`): whoever drives
    // the interface then presses the reload button. Cleared by a new level, which is a new rider.
    bool WantsReload() const { return _wantsReload; }
    // Game seconds since the race last got a metre further.
    float NoProgressFor() const { return _noProgressFor; }
    // The forks chosen so far, in order.
    const std::vector<ForkPass>& ForkPasses() const { return _passes; }

    void OnCreate() override;
    void Start() override;
    void Update() override;

  private:
    void StartRace();
    void PickFirstTarget();
    void AdvanceTarget(const engine::Vector3& position, const engine::Vector3& forward);
    // The heading (degrees from the rider's forward, positive to the right) to take this frame.
    float ChooseHeading(const engine::Vector3& origin, const engine::Vector3& forward,
                        float targetHeading, bool& clear);
    engine::Vector3 Direction(const engine::Vector3& forward, float heading) const;
    // The heading to something worth riding into (a trampoline, a bot, the best bonus block),
    // when one lies ahead within reach with a clear way there.
    bool AimHeading(const engine::Vector3& origin, const engine::Vector3& forward, float& heading);
    void FindAimTargets();
    // Picks a branch before each fork and notes when the rider passes its ends.
    void WatchForks(float z);

    std::mt19937 _random;
    engine::Ref<engine::Transform> _sensor;
    engine::Ref<Point> _target;
    engine::Ref<RacingLine> _line;
    size_t _lineIndex = 0;
    size_t _fastIndex = 0;
    std::vector<RacingLine::Fork> _forks;
    std::vector<ForkPass> _passes;
    bool _fast = false;  // riding the fast branch of the fork ahead or under it
    engine::Vector3 _lastPosition{0};
    float _slope = 0;
    float _horizontal = 0;
    bool _holding = true;
    bool _started = false;
    bool _sawObstacle = false;
    bool _missing = false;
    float _seenFor = 0;                    // seconds the current obstacle has been in view
    engine::Vector3 _heldCourse{0, 0, 1};  // the flat course when it came into view
    float _stuckTime = 0;
    bool _freeing = false;
    float _furthest = 0;  // z of the last metre of progress
    float _noProgressFor = 0;
    bool _wantsReload = false;
    // What it aims at, found once for the level (inactive ones too, skipped while inactive).
    bool _aimTargetsFound = false;
    std::vector<engine::Ref<TrampolineTrigger>> _trampolines;
    std::vector<engine::Ref<EnemyEntity>> _bots;
    std::vector<engine::Ref<FinishBlock>> _bonusBlocks;
};

}  // namespace gravelrun
