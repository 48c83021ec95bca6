#pragma once
// A pooled particle effect that goes back to its pool by itself once it has finished playing. An
// effect already back in the pool (released by hand before it stopped, or returned once already)
// is never released a second time.
#include "engine/core/object.h"
#include "pooling/pool_element_behaviour.h"

namespace engine {
class ParticleSystem;
}

namespace brindle {

class PoolableParticle : public PoolElementBehaviour {
  public:
    engine::ParticleSystem* ParticleSystem() const;
    bool released() const { return _released; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnGetInPool() override { _released = false; }
    void OnReleaseInPool() override { _released = true; }
    void ReturnToPool() override;

  private:
    void OnParticleSystemStopped();

    bool _released = false;
    engine::Ref<engine::ParticleSystem> _particleSystem;
};

}  // namespace brindle
