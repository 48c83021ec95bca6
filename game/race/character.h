#pragma once
// The rider: one component on the root of every racer, the player's and each bot's. It owns the
// current speed and the callback lists its modules react to, decides what happens when two riders
// collide, drives the player's speed-lines effect and ends the player's race. The player's effects
// come from pools when pools are set: the speed lines are taken for the race and follow their
// point, the crash burst is taken where the rider crashes and goes back by itself.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "mvvm/member_references.h"
#include "pooling/pool_object.h"
#include "pooling/pool_object_reference.h"
#include "mvvm/value_provider.h"

namespace engine {
class Transform;
}

namespace gravelrun {

class Character : public engine::Component {
  public:
    engine::CallbackList<void()> OnWin;
    // A braking time in seconds.
    engine::CallbackList<void(float)> OnBraking;
    engine::CallbackList<void()> OnStop;
    // The direction the crashed body is thrown in.
    engine::CallbackList<void(engine::Vector3)> OnRagdoll;
    engine::CallbackList<void()> OnTakeAward;

    bool IsPlayer = false;
    brindle::mvvm::Event<> _takeRate;
    brindle::mvvm::Event<bool> _levelEnd;
    brindle::mvvm::Event<> _endCamera;
    float Speed = 0;
    // Added to the player's cruising speed: bound to the speed upgrade's bonus in content, 0 when
    // nothing is bought (and for bots, which never read it).
    brindle::mvvm::ValueProvider<double> SpeedUpgrade{0.0};
    float SpeedBooster = 7;
    float AccelerationSpeed = 25;
    brindle::mvvm::Property<int32_t> MaxSpeedEnemy;
    engine::Ref<engine::ParticleSystem> _loseVFX;
    engine::Ref<engine::ParticleSystem> _speedVFX;
    brindle::PoolObjectReference<engine::ParticleSystem> _speedVFXPool;
    engine::Ref<engine::Transform> _speedVFXPoint;
    engine::Ref<brindle::ParticlePoolObject> _loseVFXPool;
    engine::Ref<engine::Transform> _loseVFXPoint;
    engine::Vector2 _rateOverTime{0};
    engine::Vector2 _velocityOverLifetime{0};

    float CurrentSpeed() const { return _currentSpeed; }
    // The player's cruising speed: its own plus the upgrade's.
    float CruiseSpeed() const { return Speed + static_cast<float>(SpeedUpgrade.Value()); }
    // Stores `value` only strictly between 0 and the rider's limit; the player's speed effect
    // plays while a speed is accepted and stops when one is refused.
    void SetCurrentSpeed(float value);
    // The largest speed this rider may never reach: cruising plus boost for the player, the
    // bots' top speed for a bot.
    float SpeedLimit() const;

    void SpeedVFXUpdate(float speed);
    void Win();
    void Lose(engine::Vector3 direction);
    bool WasLose() const { return _wasLose; }

    void OnCreate() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnControllerColliderHit(const engine::ControllerHit& hit) override;

  private:
    void BrakeAtFinish();
    void TakeSpeedLines();
    void ReturnSpeedLines();
    void PlayCrashBurst();

    float _currentSpeed = 0;
    bool _wasLose = false;
    bool _subscribed = false;
    // The speed lines taken from their pool for this race.
    engine::Ref<engine::ParticleSystem> _pooledSpeedVFX;
};

}  // namespace gravelrun
