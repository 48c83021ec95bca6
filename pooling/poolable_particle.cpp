/*
 * Turns the end of a particle effect into a return to its pool. Creation subscribes to the stopped
 * event and destruction unsubscribes, while the released flag, kept by the pool callbacks, turns
 * away an effect already taken back.
 */
#include "pooling/poolable_particle.h"

#include "engine/render/particle_system.h"

namespace brindle {

engine::ParticleSystem* PoolableParticle::ParticleSystem() const {
    return _particleSystem.get();
}

void PoolableParticle::OnCreate() {
    engine::ParticleSystem* effect = GetComponent<engine::ParticleSystem>();
    _particleSystem = effect;
    if (!effect) return;
    // The handler added next relies on the system reporting its stop through a callback.
    effect->set_stopAction(engine::ParticleSystemStopAction::Callback);
    effect->stopped().Add(this, &PoolableParticle::OnParticleSystemStopped);
}

void PoolableParticle::OnDestroy() {
    if (engine::ParticleSystem* effect = _particleSystem.getEvenIfDestroying())
        effect->stopped().Remove(this, &PoolableParticle::OnParticleSystemStopped);
}

void PoolableParticle::ReturnToPool() {
    if (_released) return;
    PoolElementBehaviour::ReturnToPool();
}

void PoolableParticle::OnParticleSystemStopped() {
    if (!_released) ReturnToPool();
}

}  // namespace brindle
