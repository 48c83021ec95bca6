#pragma once
// The purchase animation on the vehicle shown before the race: the vehicle bounces gently until
// the race starts, and each purchase bounces the part it upgrades (wheels for speed, the rider for
// money, the fork for control) and plays a burst of particles.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "game/ui/shop_data.h"
#include "mvvm/member_references.h"
#include "packages/tweens.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace gravelrun {

class BuyAnimation : public engine::Component {
  public:
    engine::Ref<engine::Transform> _visual;
    engine::AnimationCurve _visualBounceTweenCurve;
    engine::Vector3 _visualBounceMaxScale{1.05f, 1.05f, 1.05f};
    float _visualBounceTime = 0.5f;
    brindle::mvvm::Event<> _startGame;
    engine::Ref<engine::ParticleSystem> _particle;
    engine::Ref<ShopData> _speed;
    engine::Ref<ShopData> _money;
    engine::Ref<ShopData> _control;
    std::vector<engine::Ref<engine::Transform>> _wheels;
    engine::Ref<engine::Transform> _player;
    engine::Ref<engine::Transform> _fork;
    engine::Ref<engine::Transform> _forkWheel;
    engine::packages::TweenRef _forkBounce;
    engine::AnimationCurve _bounceTweenCurve;
    engine::Vector3 _bounceMaxScale{1.2f, 1.2f, 1.2f};
    float _bounceTime = 0.2f;
    engine::packages::TweenRef _bounce;

    void Start() override;
    void OnDisable() override;

    void OnSpeedBought();
    void OnMoneyBought();
    void OnControlBought();
    void OnStartGame();

  private:
    // Listens to the buy events of the items whose interfaces exist (the others when they come).
    void Listen();
    void StopListening();
    void OnInterfaceChanged(ShopInterface*, ShopInterface*) { Listen(); }
    void Bounce(engine::Transform* part);
    void PlayParticle();

    struct Listened {
        engine::Ref<brindle::mvvm::DataModelEvent<>> event;
        void (BuyAnimation::*handler)();
    };
    std::vector<Listened> listened_;
    std::vector<engine::Ref<ShopData>> waitingFor_;
    bool listening_ = false;
    engine::packages::TweenRef visualBounce_;
};

}  // namespace gravelrun
