#include "game/race/autopilot_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/race/base_movement.h"
#include "game/race/character.h"
#include "game/race/death_search.h"
#include "game/race/enemy_entity.h"
#include "game/race/enemy_points.h"
#include "game/race/finish_block.h"
#include "game/race/joy_input.h"
#include "game/race/point.h"
#include "game/race/trampoline.h"

namespace gravelrun {

namespace {

engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    return engine::Normalized(v);
}

}  // namespace

AutopilotInput* AutopilotInput::TakeOver(Character* player) {
    engine::SceneObject* rider = player->sceneObject();
    if (auto* existing = rider->GetComponent<AutopilotInput>()) return existing;
    BaseMovement* movement = rider->GetComponent<BaseMovement>();
    auto* pilot = rider->AddComponent<AutopilotInput>();
    for (BaseInput* old : rider->GetComponents<BaseInput>()) {
        if (old == pilot) continue;
        if (auto* joy = dynamic_cast<JoyInput*>(old)) {
            pilot->_gameCamera = joy->_gameCamera;
            pilot->_hideShop = joy->_hideShop;
        }
        if (movement) old->OnStartInput.Remove(movement, &BaseMovement::OnStartInput);
        old->set_enabled(false);
    }
    if (movement) {
        movement->_input = engine::Ref<BaseInput>(pilot);
        pilot->OnStartInput.Add(movement, &BaseMovement::OnStartInput);
    }
    return pilot;
}

void AutopilotInput::ApplyProfile(const AutopilotProfile& p) {
    _lookAhead = p._lookAhead;
    _clearance = p._clearance;
    _steerAngle = p._steerAngle;
    _pointReach = p._pointReach;
    _dodgeAngle = p._dodgeAngle;
    _missChance = p._missChance;
    _reactionDelay = p._reactionDelay;
    _aimAtTrampolines = p._aimAtTrampolines;
    _aimAtBots = p._aimAtBots;
    _aimAtBestBonusBlock = p._aimAtBestBonusBlock;
    _aimRange = p._aimRange;
    _aimAngle = p._aimAngle;
    _reloadWhenStuckFor = p._reloadWhenStuckFor;
    _fastBranchChance = p._fastBranchChance;
}

bool AutopilotInput::AimHeading(const engine::Vector3& origin, const engine::Vector3& forward,
                                float& heading) {
    const engine::Vector3 position = transform()->position();
    float bestDistance = _aimRange;
    bool found = false;
    auto consider = [&](const engine::Vector3& goal) {
        engine::Vector3 to = goal - position;
        to.y = 0;
        const float distance = glm::length(to);
        if (distance < 1 || distance >= bestDistance || glm::dot(to, forward) <= 0) return;
        const float h = engine::SignedAngle(forward, to / distance, engine::vec::up);
        if (std::abs(h) > _aimAngle) return;
        // Only with nothing in the way before it.
        if (FreeDistance(origin, Direction(forward, h)) < std::min(distance, _lookAhead)) return;
        bestDistance = distance;
        heading = h;
        found = true;
    };
    if (!_aimTargetsFound) FindAimTargets();
    auto live = [](const auto& ref) {
        const auto* c = ref.get();
        return c && c->sceneObject()->activeInHierarchy() ? c : nullptr;
    };
    for (const auto& t : _trampolines)
        if (const TrampolineTrigger* trampoline = live(t))
            consider(trampoline->transform()->position());
    for (const auto& e : _bots)
        if (const EnemyEntity* bot = live(e)) consider(bot->transform()->position());
    if (_aimAtBestBonusBlock) {
        const FinishBlock* best = nullptr;
        for (const auto& b : _bonusBlocks)
            if (const FinishBlock* block = live(b))
                if (block->_isActive && (!best || block->_booster > best->_booster)) best = block;
        if (best) consider(best->transform()->position());
    }
    // The level's own objects are all there once every one of them has started, which the
    // first frame of the race has seen: from then on the lists stand for the level.
    if (!_started) _aimTargetsFound = false;
    return found;
}

void AutopilotInput::FindAimTargets() {
    // Searching the whole scene for them every frame was most of an aiming rider's time.
    engine::Runtime& rt = engine::Runtime::Get();
    _trampolines.clear();
    _bots.clear();
    _bonusBlocks.clear();
    if (_aimAtTrampolines)
        for (TrampolineTrigger* t : rt.FindAll<TrampolineTrigger>(true))
            _trampolines.emplace_back(t);
    if (_aimAtBots)
        for (EnemyEntity* e : rt.FindAll<EnemyEntity>(true)) _bots.emplace_back(e);
    if (_aimAtBestBonusBlock)
        for (FinishBlock* b : rt.FindAll<FinishBlock>(true)) _bonusBlocks.emplace_back(b);
    _aimTargetsFound = true;
}

void AutopilotInput::OnCreate() {
    _random.seed(static_cast<std::mt19937::result_type>(engine::Random::NextSeed()));
}

void AutopilotInput::Start() {
    // After the movement's listener, as the joystick's own start listener stands.
    OnStartInput.Add(this, &AutopilotInput::StartRace);
    if (DeathSearch* sensor = GetComponentInChildren<DeathSearch>()) {
        if (_deathLayer.value == 0) {
            _deathLayer = sensor->_deathLayer;
            // A wall stops a rider rather than throws it, so the crash sensor does not look for
            // walls; a rider steers round them all the same.
            const int wall = engine::Runtime::Get().buildSettings().LayerIndex("Wall");
            if (wall >= 0) _deathLayer.value |= 1u << wall;
        }
        _sensor = sensor->_deathRayStartPoint;
    }
    _lastPosition = transform()->position();
    _line = engine::Ref<RacingLine>(engine::Runtime::Get().FindFirst<RacingLine>());
    _forks.clear();
    _passes.clear();
    if (const RacingLine* line = _line.get()) _forks = line->Forks();
    _passes.reserve(_forks.size());
    _furthest = _lastPosition.z;
    PickFirstTarget();
}

void AutopilotInput::WatchForks(float z) {
    // A side is picked a look-ahead before the divider, while both branches are in view, as a
    // person picks one.
    const size_t next = _passes.size();
    if (next < _forks.size() && z >= _forks[next].from - 2 * _lookAhead) {
        ForkPass pass;
        pass.fast = engine::RandomFloat(_random, 0.0f, 1.0f) < _fastBranchChance;
        _fast = pass.fast;
        _passes.push_back(pass);
    }
    if (_passes.empty()) return;
    ForkPass& current = _passes.back();
    const RacingLine::Fork& fork = _forks[_passes.size() - 1];
    if (current.entered < 0 && z >= fork.from) current.entered = engine::Time::time();
    if (current.left < 0 && z >= fork.to) current.left = engine::Time::time();
}

void AutopilotInput::StartRace() {
    if (_gameCamera.HasReference()) _gameCamera.Invoke();
    if (_hideShop.HasReference()) _hideShop.Invoke();
}

void AutopilotInput::PickFirstTarget() {
    // The nearest way point ahead, as a bot picks its first one.
    std::vector<Point*> points;
    if (auto* all = engine::Runtime::Get().FindFirst<EnemyPoints>()) {
        for (const auto& p : all->AllPoints)
            if (p) points.push_back(p.get());
    } else {
        points = engine::Runtime::Get().FindAll<Point>();
    }
    const engine::Vector3 position = transform()->position();
    const engine::Vector3 forward = Flat(transform()->forward());
    float best = 0;
    _target = {};
    for (Point* p : points) {
        engine::Vector3 to = p->GetPosition() - position;
        to.y = 0;
        if (glm::dot(to, forward) < 0) continue;
        const float d = glm::length(to);
        if (!_target || d <= best) {
            _target = engine::Ref<Point>(p);
            best = d;
        }
    }
}

void AutopilotInput::AdvanceTarget(const engine::Vector3& position,
                                   const engine::Vector3& forward) {
    // A point reached, or passed while dodging, hands over to one of its successors; never turn
    // back for a point already behind.
    for (int guard = 0; guard < 8 && _target; ++guard) {
        Point* target = _target.get();
        engine::Vector3 to = target->GetPosition() - position;
        to.y = 0;
        if (glm::length(to) > _pointReach && glm::dot(to, forward) > 0) return;
        Point* next = nullptr;
        if (!target->_isFinish && !target->_nextPoint.empty()) {
            next =
                target->_nextPoint[engine::RandomIndex(_random, target->_nextPoint.size())].get();
        }
        _target = next ? engine::Ref<Point>(next) : engine::Ref<Point>();
    }
}

engine::Vector3 AutopilotInput::Direction(const engine::Vector3& forward, float heading) const {
    // Along the slope the rider is riding, so that rocks down a hill stay in view.
    engine::Vector3 d = engine::AngleAxis(heading, engine::vec::up) * forward;
    d.y = _slope;
    return engine::Normalized(d);
}

float AutopilotInput::FreeDistance(const engine::Vector3& origin,
                                   const engine::Vector3& direction) const {
    // Each lane is scanned level, as the crash sensor looks, and along the slope, so that neither a
    // rock down a hill nor a low one where the ground levels out is missed.
    const engine::Vector3 side = engine::Normalized(glm::cross(engine::vec::up, direction));
    engine::Vector3 level = direction;
    level.y = 0;
    level = engine::Normalized(level);
    float nearest = _lookAhead;
    for (const engine::Vector3& d : {level, direction}) {
        for (float offset : {-_clearance, 0.0f, _clearance}) {
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(origin + side * offset, d, _lookAhead, _deathLayer, true,
                                         &hit))
                nearest = std::min(nearest, hit.distance);
        }
        if (std::abs(direction.y) < 0.01f) break;
    }
    return nearest;
}

float AutopilotInput::ChooseHeading(const engine::Vector3& origin, const engine::Vector3& forward,
                                    float targetHeading, bool& clear) {
    const float course = std::clamp(targetHeading, -_dodgeAngle, _dodgeAngle);
    const float free = FreeDistance(origin, Direction(forward, course));
    clear = free >= _lookAhead;
    if (clear) {
        _sawObstacle = false;
        _missing = false;
        return targetHeading;
    }
    if (!_sawObstacle) {
        // A new obstacle: now and then it goes unnoticed until it is passed, or hit.
        _sawObstacle = true;
        _seenFor = 0;
        _missing = engine::RandomFloat(_random, 0.0f, 1.0f) < _missChance;
        _heldCourse = forward;
    }
    // Unnoticed, or not reacted to yet, it changes nothing: the rider holds the course it had
    // when the obstacle came into view. (The way points may already lead round it; following
    // them would be a dodge the rider never decided on.) Unnoticed only until it is reached: a
    // wall it runs into pushes it back without throwing it, and a miss that outlasted the hit
    // would ride into the wall again for good.
    const float held = engine::SignedAngle(forward, _heldCourse, engine::vec::up);
    if (_missing && free <= _clearance) _missing = false;
    if (_missing) return held;
    // A slow rider keeps its course for a moment before it reacts.
    _seenFor += engine::Time::deltaTime();
    if (_seenFor < _reactionDelay) return held;
    // The freest lane, preferring those nearest the course.
    float bestHeading = course, bestScore = free;
    const int steps = 6;
    for (int i = -steps; i <= steps; ++i) {
        const float heading = _dodgeAngle * static_cast<float>(i) / steps;
        const float score = FreeDistance(origin, Direction(forward, heading)) -
                            0.02f * _lookAhead * std::abs(heading - course) / _dodgeAngle;
        if (score > bestScore) {
            bestScore = score;
            bestHeading = heading;
        }
    }
    return bestHeading;
}

void AutopilotInput::Update() {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 position = transform()->position();
    const engine::Vector3 forward = Flat(transform()->forward());

    const engine::Vector3 moved = position - _lastPosition;
    const float run = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (run > 0.01f) _slope += (moved.y / run - _slope) * std::clamp(5 * dt, 0.0f, 1.0f);
    _lastPosition = position;

    // Pressed against a rail (riding far slower than the rider's speed): give up the point it
    // was heading for and run down the track, along +z, until it moves freely again.
    const Character* owner = GetComponent<Character>();
    const float speed = owner ? owner->CurrentSpeed() : 0.0f;
    if (dt > 0 && speed > 2 && run < 0.25f * speed * dt)
        _stuckTime += dt;
    else
        _stuckTime = 0;
    if (_stuckTime > 0.5f) {
        _freeing = true;
    } else if (_freeing && run >= 0.6f * speed * dt) {
        _freeing = false;
        PickFirstTarget();  // the nearest point ahead from where it got free
    }

    // A rider pinned where no steering frees it never ends its race: after a while without
    // progress a person gives up and plays the level again.
    if (_started) {
        if (position.z >= _furthest + 1) {
            _furthest = position.z;
            _noProgressFor = 0;
        } else {
            _noProgressFor += dt;
        }
        if (_reloadWhenStuckFor > 0 && _noProgressFor >= _reloadWhenStuckFor) _wantsReload = true;
    }

    AdvanceTarget(position, forward);
    float targetHeading = 0;
    if (_freeing) {
        targetHeading = engine::SignedAngle(forward, engine::vec::forward, engine::vec::up);
    } else if (const RacingLine* line = _line.get()) {
        _lineIndex = line->Ahead(_lineIndex, position, _pointReach);
        const std::vector<engine::Vector3>* points = &line->_points;
        size_t index = _lineIndex;
        if (!_forks.empty()) {
            _fastIndex = RacingLine::Ahead(line->_fastPoints, _fastIndex, position, _pointReach);
            if (_started) WatchForks(position.z);
            if (_fast) {
                points = &line->_fastPoints;
                index = _fastIndex;
            }
        }
        engine::Vector3 to =
            index < points->size() ? (*points)[index] - position : engine::vec::forward;
        to.y = 0;
        if (glm::length(to) > 0.001f)
            targetHeading = engine::SignedAngle(forward, glm::normalize(to), engine::vec::up);
    } else if (Point* target = _target.get()) {
        engine::Vector3 to = target->GetPosition() - position;
        to.y = 0;
        if (glm::length(to) > 0.001f)
            targetHeading = engine::SignedAngle(forward, glm::normalize(to), engine::vec::up);
    }
    const engine::Vector3 origin = _sensor ? _sensor->position() : position;
    if (!_freeing) AimHeading(origin, forward, targetHeading);
    bool clear = true;
    const float heading = ChooseHeading(origin, forward, targetHeading, clear);
    if (!_started) {
        // The first frame holds straight on, which starts the race.
        _started = true;
        _horizontal = 0;
        _holding = true;
    } else {
        _horizontal = std::clamp(heading / _steerAngle, -1.0f, 1.0f);
        // Boost only while the way is clear and nearly straight.
        _holding = clear && std::abs(_horizontal) < 0.5f;
    }

    BaseInput::Update();
}

}  // namespace gravelrun
