#pragma once
// The player's place in the race (1 is first): one plus the invisible fake racers plus the bots
// strictly ahead along z. It freezes when the player crosses the finish.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace engine {
class Transform;
}

namespace gravelrun {

class EnemyEntity;

class Rate : public engine::Component {
  public:
    int32_t _trysBeforeWin = 3;
    brindle::mvvm::Event<> _takeRate;
    brindle::mvvm::Property<int32_t> _rate;
    // Decides the number of fake racers: many while it is below `_trysBeforeWin`.
    brindle::mvvm::Property<int32_t> _level;
    brindle::mvvm::Property<int32_t> _lastFakeUsers;
    int32_t _fakeUsers = 0;
    brindle::mvvm::Property<brindle::mvvm::ComponentRef> _playerRef;
    engine::Ref<engine::Transform> _player;
    std::vector<engine::Ref<EnemyEntity>> _enemy;
    bool _isStopped = false;

    void OnCreate() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    void Subscribe();
    void Stop() { _isStopped = true; }

    std::mt19937_64 _random;
    bool _started = false;
    bool _subscribed = false;
};

}  // namespace gravelrun
