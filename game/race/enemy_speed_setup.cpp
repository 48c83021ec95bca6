/*
 * Keeps the bots' speed in step with the tuning level, which moves after each reported result;
 * Start makes the first subscription and later enables renew it.
 */
#include "game/race/enemy_speed_setup.h"

#include <algorithm>

namespace gravelrun {

void EnemySpeedSetUp::Start() {
    _started = true;
    Subscribe();
    SetUpSpeed();
}

void EnemySpeedSetUp::OnEnable() {
    if (_started) Subscribe();
}

void EnemySpeedSetUp::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    _speedSetUp.GenericInvoked().Add(this, &EnemySpeedSetUp::OnSpeedSetUp);
}

void EnemySpeedSetUp::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    _speedSetUp.GenericInvoked().Remove(this, &EnemySpeedSetUp::OnSpeedSetUp);
}

void EnemySpeedSetUp::SetUpSpeed() {
    const float maxSpeed = static_cast<float>(_maxSpeed.Value());
    const float minSpeed = static_cast<float>(_minSpeed.Value());
    // With a maximum of 20 and a minimum of 10, level 2 gives t = 0.4 and speed 16, level 5 gives
    // 10; the cast drops any fraction.
    const float t = std::clamp(static_cast<float>(_level.Value()) / 5.0f, 0.0f, 1.0f);
    _speed.SetValue(static_cast<int32_t>(maxSpeed + (minSpeed - maxSpeed) * t));
}

void EnemySpeedSetUp::OnSpeedSetUp(bool finishedInTopTen) {
    if (finishedInTopTen) {
        _level.SetValue(1);
        _speed.SetValue(_maxSpeed.Value());
        return;
    }
    if (_level.Value() <= 4) _level.SetValue(_level.Value() + 1);
    SetUpSpeed();
}

}  // namespace gravelrun
