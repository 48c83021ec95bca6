/*
 * Computes the player's race place and publishes it through `_rate`. Start gathers the bots once,
 * draws the fake racer count and writes a first place behind everyone; FixedUpdate then recounts
 * from z positions. Once `_takeRate` fires, Stop sets a flag that nothing here clears, so the last
 * place stays.
 */
#include "game/race/rate.h"

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/race/enemy_entity.h"

namespace gravelrun {

void Rate::OnCreate() {
    _random.seed(engine::Random::NextSeed());
}

void Rate::Start() {
    _enemy.clear();
    for (EnemyEntity* e : engine::Runtime::Get().FindAll<EnemyEntity>()) _enemy.emplace_back(e);
    const bool manyFakes = _level.Value() < _trysBeforeWin;
    const auto fake =
        static_cast<int32_t>(engine::RandomInt(_random, manyFakes ? 13 : 0, manyFakes ? 24 : 1));
    _fakeUsers = fake;
    _lastFakeUsers.SetValue(fake);
    _started = true;
    Subscribe();
    // The player starts last.
    _rate.SetValue(fake + static_cast<int32_t>(_enemy.size()) + 1);
    if (engine::Component* player = _playerRef.Value().get())
        _player = engine::Ref<engine::Transform>(player->transform());
}

// An enable before Start does nothing, because Start subscribes itself; later enables restore what
// OnDisable removed.
void Rate::OnEnable() {
    if (_started) Subscribe();
}

void Rate::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    _takeRate.Invoked().Add(this, &Rate::Stop);
}

void Rate::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    _takeRate.Invoked().Remove(this, &Rate::Stop);
}

void Rate::FixedUpdate() {
    if (_isStopped) return;
    const engine::Transform* player = _player.get();
    if (!player) return;
    const float playerZ = player->position().z;
    int32_t behind = 0;
    for (const auto& ref : _enemy) {
        const EnemyEntity* e = ref.get();
        // Removed bots count as behind, wherever they crashed.
        if (!e || e->GetPos() <= playerZ) ++behind;
    }
    // With 5 bots, 2 of them behind, and 13 fakes, this gives 5 - 2 + 13 + 1 = 17. A bot level
    // with the player counts as behind.
    const int32_t place = static_cast<int32_t>(_enemy.size()) - behind + _fakeUsers + 1;
    if (place != _rate.Value()) _rate.SetValue(place);
}

}  // namespace gravelrun
