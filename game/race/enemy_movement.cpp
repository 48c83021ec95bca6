/*
 * Drives one bot from waking to removal. Enabling picks the first target, Start draws the bot's
 * offset and hides its visual, and FixedUpdate waits for the player, then advances the target and
 * updates the visuals. Update does the moving: it jitters the speed, applies gravity, moves along
 * the current heading and then turns towards the target. The two loops share `_isMoving`,
 * `_targetPoint` and `_offset`, while the speed itself is kept by the owning Character.
 */
#include "game/race/enemy_movement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "game/race/character.h"
#include "game/race/enemy_points.h"
#include "game/race/nlerp.h"
#include "game/race/point.h"
#include "packages/tweens.h"

namespace gravelrun {

namespace {

float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void EnemyMovement::OnCreate() {
    _random.seed(engine::Random::NextSeed());
}

int EnemyMovement::RandomInt(int min, int maxInclusive) {
    return static_cast<int>(engine::RandomInt(_random, min, maxInclusive));
}

void EnemyMovement::OnEnable() {
    PickFirstTarget();
}

// One pass keeps the nearest point, by ground distance, that is not behind the bot. When no point
// qualifies, `_targetPoint` keeps its earlier value.
void EnemyMovement::PickFirstTarget() {
    EnemyPoints* points = engine::Runtime::Get().FindFirst<EnemyPoints>();
    if (!points) return;
    const engine::Vector3 self = transform()->position();
    const engine::Vector3 forward = transform()->forward();
    Point* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& ref : points->AllPoints) {
        Point* p = ref.get();
        if (!p) continue;
        // Within 90 degrees of the heading, which is exactly a non-negative dot product; a point
        // at the bot's own position counts as straight ahead.
        if (glm::dot(forward, p->transform()->position() - self) < 0) continue;
        const float d = HorizontalDistance(self, p->GetPosition());
        if (d <= bestDistance) {  // on a tie the later point wins
            bestDistance = d;
            best = p;
        }
    }
    if (best) _targetPoint = engine::Ref<Point>(best);
}

void EnemyMovement::Start() {
    // Entry 0 is used in winter and entry 1 otherwise; a list too short for the index leaves
    // `_wheelParticle` as it was.
    const size_t index = _isWinter ? 0 : 1;
    if (index < _wheelParticles.size()) {
        _wheelParticle = _wheelParticles[index];
        if (engine::ParticleSystem* p = _wheelParticle.get()) p->sceneObject()->SetActive(true);
    }
    if (_playerRef.HasReference())
        if (engine::Component* player = _playerRef.Value().get())
            _player = engine::Ref<engine::Transform>(player->transform());
    // Both ends of the range included.
    const float x = engine::RandomFloatClosed(_random, -_offsetValue, _offsetValue);
    const float z = engine::RandomFloatClosed(_random, -_offsetValue, _offsetValue);
    // Added to the position of whichever point is the target, so bots sharing a way point can aim
    // at different spots: with 5, up to 5 units away on x and on z.
    _offset = engine::Vector3(x, 0, z);
    if (engine::SceneObject* visual = _visual.get()) {
        visual->SetActive(false);
        visual->transform()->set_localScale(engine::Vector3(0.1f));
    }
}

void EnemyMovement::Force(float upPower, float forwardPower) {
    _trampolinePowerUp = upPower;
    _trampolinePowerForward = forwardPower;
}

void EnemyMovement::FixedUpdate() {
    if (!_isMoving) {
        // Only z counts: with a distance of 35, a player at z 100 wakes bots from z 65 to z 135,
        // however far to the side. The waking step ends here; the work below starts with the next
        // one.
        engine::Transform* player = _player.get();
        if (player &&
            std::fabs(player->position().z - transform()->position().z) <= _activationDistance)
            Activate();
        return;
    }
    const float dt = engine::Time::deltaTime();
    VisualRotate(dt);
    WheelParticle();
    PointSearch();
}

void EnemyMovement::Activate() {
    _isMoving = true;
    if (engine::SceneObject* visual = _visual.get()) {
        visual->SetActive(true);
        engine::packages::Tweens::Scale(visual->transform(), 1.0f, 0.5f);
    }
}

void EnemyMovement::VisualRotate(float dt) {
    const float y = transform()->position().y;
    const float dy = y - _lastPosY;
    if (engine::SceneObject* visual = _visual.get()) {
        engine::Transform* t = visual->transform();
        // The climb since the last step sets the tilt: rising 0.1 gives an angle of -12.5, and
        // level ground gives 0, which eases the visual back. The clamp keeps a long step from
        // overshooting.
        t->set_localRotation(Nlerp(t->localRotation(),
                                   engine::AngleAxis(-125 * dy, engine::vec::right),
                                   std::clamp(4 * dt, 0.0f, 1.0f)));
    }
    _lastPosY = y;
}

void EnemyMovement::WheelParticle() {
    engine::ParticleSystem* p = _wheelParticle.get();
    if (!p) return;
    const bool on = _trampolinePowerUp <= 0.05f && ControllerEnabled();
    if (p->sceneObject()->activeSelf() != on) p->sceneObject()->SetActive(on);
}

void EnemyMovement::PointSearch() {
    Point* target = _targetPoint.get();
    if (!target) return;
    // The offset must match the one in SteerToTarget: at (5, 0, 5) the bot aims about 7.1 units
    // from the point itself, so a test against the bare point could miss the radius of 3.
    if (HorizontalDistance(transform()->position(), target->GetPosition() + _offset) <= 3)
        _targetPoint = engine::Ref<Point>(target->NextPoint());
}

void EnemyMovement::SpeedJitter(float dt) {
    _speedTimer -= dt;
    Character* owner = &Rider();
    if (_speedTimer > 0 || owner->CurrentSpeed() == 0) return;
    // With an offset of 4, a roll of 51 to 99 adds 0 to 3, and a roll of 0 to 50 takes off 1 to 4.
    const int r = RandomInt(0, 99);
    int delta = 0;
    // With no offset there is nothing to draw from (an empty range); the speed stays.
    if (_speedOffset > 0)
        delta = r > 50 ? RandomInt(0, _speedOffset - 1) : RandomInt(-_speedOffset, -1);
    // A result outside the rider's limits is refused: at speed 2 a change of -4 gives -2, so the
    // bot stays at 2 until the next draw.
    owner->SetCurrentSpeed(owner->CurrentSpeed() + static_cast<float>(delta));
    _speedTimer = _speedDelay;
}

void EnemyMovement::Update() {
    const float dt = engine::Time::deltaTime();
    if (_isMoving) SpeedJitter(dt);
    Gravity(dt);  // a dormant bot still falls
    if (!_isMoving) return;
    Character* owner = &Rider();
    TrampolinePower(dt);
    WheelRotating(owner->CurrentSpeed(), dt);
    const engine::Vector3 direction =
        SteeredDirection(transform()->right(), transform()->forward(), 0.0f);
    Move(direction * owner->CurrentSpeed(), dt);
    SteerToTarget(dt);
}

void EnemyMovement::SteerToTarget(float dt) {
    if (!ControllerEnabled()) return;
    Point* target = _targetPoint.get();
    if (!target) return;
    const engine::Vector3 p = target->GetPosition();
    const engine::Vector3 self = transform()->position();
    const engine::Vector3 along(p.x + _offset.x - self.x, 0, p.z + _offset.z - self.z);
    // Standing on the target leaves nothing to face.
    if (engine::SqrMagnitude(along) < 1e-12f) return;
    transform()->set_localRotation(Nlerp(transform()->localRotation(), engine::LookRotation(along),
                                         std::clamp(_sensitivity * dt, 0.0f, 1.0f)));
}

void EnemyMovement::AutoDestroy() {
    if (_removalStarted) return;
    _removalStarted = true;
    _autoDestroyCor = StartRoutine(RemoveLater());
}

engine::Routine EnemyMovement::RemoveLater() {
    co_await engine::WaitForSeconds{5};
    // Read before the bot's own object is destroyed, so that the last line needs nothing from this
    // component.
    engine::SceneObject* ragdoll = _ragdoll.get();
    engine::Object::Destroy(sceneObject());
    if (ragdoll) engine::Object::Destroy(ragdoll);
}

}  // namespace gravelrun
