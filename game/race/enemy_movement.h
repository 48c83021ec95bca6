#pragma once
// A bot's vehicle: dormant and invisible until the player comes near, then it follows the way
// point graph with a lateral offset of its own, jitters its speed, and removes itself a few
// seconds after it stopped.
#include <random>
#include <vector>

#include "engine/core/routine.h"
#include "game/race/base_movement.h"
#include "game/race/forcable.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace engine {
class ParticleSystem;
class SceneObject;
}  // namespace engine

namespace gravelrun {

class Point;

class EnemyMovement : public BaseMovement, public IForcable {
  public:
    std::vector<engine::Ref<engine::ParticleSystem>> _wheelParticles;
    bool _isWinter = false;
    engine::Ref<engine::ParticleSystem> _wheelParticle;
    brindle::mvvm::Property<brindle::mvvm::ComponentRef> _playerRef;
    engine::Ref<engine::Transform> _player;
    engine::Ref<Point> _targetPoint;
    float _offsetValue = 5;
    float _activationDistance = 35;
    engine::Vector3 _offset{0};
    bool _isMoving = false;
    engine::Ref<engine::SceneObject> _visual;
    engine::Ref<engine::SceneObject> _ragdoll;
    float _speedDelay = 2;
    float _speedTimer = 2;
    int _speedOffset = 4;
    engine::RoutineHandle _autoDestroyCor;
    float _lastPosY = 0;

    void Force(float upPower, float forwardPower) override;
    void AutoDestroy() override;

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void PickFirstTarget();
    void Activate();
    void VisualRotate(float dt);
    void WheelParticle();
    void PointSearch();
    void SpeedJitter(float dt);
    void SteerToTarget(float dt);
    engine::Routine RemoveLater();
    int RandomInt(int min, int maxInclusive);

    std::mt19937_64 _random;
    bool _removalStarted = false;
};

}  // namespace gravelrun
