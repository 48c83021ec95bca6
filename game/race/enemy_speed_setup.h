#pragma once
// The bots' top speed from the tuning level: each finish outside the top ten makes the bots one
// step slower (down to `_minSpeed` at level 5); a top-ten finish makes them as fast as they get.
#include <cstdint>

#include "engine/core/component.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class EnemySpeedSetUp : public engine::Component {
  public:
    brindle::mvvm::Event<bool> _speedSetUp;
    brindle::mvvm::Property<int32_t> _level;  // 1..5
    brindle::mvvm::Property<int32_t> _speed;
    brindle::mvvm::Property<int32_t> _maxSpeed;
    brindle::mvvm::Property<int32_t> _minSpeed;

    // The speed of the current tuning level, written to `_speed`.
    void SetUpSpeed();
    void OnSpeedSetUp(bool finishedInTopTen);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Subscribe();

    bool _started = false;
    bool _subscribed = false;
};

}  // namespace gravelrun
