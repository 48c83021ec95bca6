#include "game/race/character.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/render/particle_system.h"
#include "game/race/character_module.h"
#include "game/race/race_cues.h"
#include "game/race/ragdoll.h"
#include "game/race/tap_tic.h"

namespace gravelrun {

namespace {

// Modules on `o` and on its children that are active themselves, in hierarchy order. Activation
// reaches the children only after their parent's components were created, so the children's
// active-in-hierarchy flag cannot be used here: the authored flags along the path are.
void CollectModules(engine::SceneObject* o, std::vector<ICharacterModule*>& out) {
    for (ICharacterModule* m : o->GetComponents<ICharacterModule>()) out.push_back(m);
    for (const auto& child : o->children())
        if (child->activeSelf()) CollectModules(child.get(), out);
}

}  // namespace

void Character::OnCreate() {
    std::vector<ICharacterModule*> modules;
    CollectModules(sceneObject(), modules);
    for (ICharacterModule* m : modules) {
        m->SetOwner(this);
        m->Init();
    }
}

namespace {

void PlaceAt(engine::Transform* effect, const engine::Transform* point) {
    if (!point) return;
    effect->SetPositionAndRotation(point->position(), point->rotation());
}

}  // namespace

void Character::Start() {
    if (IsPlayer) TakeSpeedLines();
    // After the modules' listeners: a crash first throws the ragdoll, then ends the race.
    OnWin.Add(this, &Character::Win);
    OnRagdoll.Add(this, &Character::Lose);
    if (!IsPlayer && _takeRate.HasReference())
        _takeRate.Invoked().Add(this, &Character::BrakeAtFinish);
    _subscribed = true;
}

void Character::TakeSpeedLines() {
    const brindle::UniversalPoolObject* pool = _speedVFXPool._pool.get();
    if (!pool || !pool->pool() || _speedVFXPool.IsInvalid()) return;
    engine::ParticleSystem* lines = _speedVFXPool.Get();
    if (!lines) return;
    lines->Stop(true);
    _pooledSpeedVFX = lines;
    _speedVFX = lines;
    PlaceAt(lines->transform(), _speedVFXPoint.get());
}

void Character::ReturnSpeedLines() {
    engine::ParticleSystem* lines = _pooledSpeedVFX.get();
    _pooledSpeedVFX = nullptr;
    if (!lines) return;
    if (_speedVFX.get() == lines) _speedVFX = nullptr;
    _speedVFXPool.Release(lines);
}

void Character::LateUpdate() {
    // The pooled lines live under their pool's object, not under the rider: they follow it here.
    if (engine::ParticleSystem* lines = _pooledSpeedVFX.get())
        PlaceAt(lines->transform(), _speedVFXPoint.get());
}

void Character::PlayCrashBurst() {
    brindle::ParticlePoolObject* pool = _loseVFXPool.get();
    if (pool && pool->pool()) {
        brindle::PoolableParticle* burst = pool->Get();
        PlaceAt(burst->transform(), _loseVFXPoint.get());
        _loseVFX = burst->ParticleSystem();
    }
    if (_loseVFX) _loseVFX->Play();
}

void Character::OnDisable() {
    ReturnSpeedLines();
    if (!_subscribed) return;
    _subscribed = false;
    OnWin.Remove(this, &Character::Win);
    OnRagdoll.Remove(this, &Character::Lose);
    if (!IsPlayer && _takeRate.HasReference())
        _takeRate.Invoked().Remove(this, &Character::BrakeAtFinish);
}

void Character::BrakeAtFinish() {
    OnBraking.Invoke(1.0f);
}

float Character::SpeedLimit() const {
    if (IsPlayer) return CruiseSpeed() + SpeedBooster;
    return static_cast<float>(MaxSpeedEnemy.Value());
}

void Character::SetCurrentSpeed(float value) {
    const float limit = SpeedLimit();
    if (value > 0 && value < limit) {
        _currentSpeed = value;
        if (IsPlayer && _speedVFX) _speedVFX->Play();
    } else if (IsPlayer && _speedVFX) {
        _speedVFX->Stop();
    }
}

void Character::SpeedVFXUpdate(float speed) {
    if (!IsPlayer) return;
    const float range = SpeedBooster + 5;
    const float t = range == 0 ? 0.0f : std::clamp((speed - CruiseSpeed()) / range, 0.0f, 1.0f);
    if (!_speedVFX) return;
    _speedVFX->set_rateOverTime(_rateOverTime.x + t * (_rateOverTime.y - _rateOverTime.x));
    _speedVFX->set_speedModifier(_velocityOverLifetime.x +
                                 t * (_velocityOverLifetime.y - _velocityOverLifetime.x));
}

void Character::Win() {
    OnStop.Invoke();
    if (!IsPlayer) return;
    if (_speedVFX) _speedVFX->Stop();
    _levelEnd.Invoke(true);
}

void Character::Lose(engine::Vector3) {
    if (!IsPlayer || _wasLose) return;
    _wasLose = true;
    TapTic::DoLight();
    RaceCues::Raise(RaceCue::Crash);
    PlayCrashBurst();
    if (_speedVFX) _speedVFX->Stop();
    _levelEnd.Invoke(false);
    _endCamera.Invoke();
}

void Character::OnControllerColliderHit(const engine::ControllerHit& hit) {
    engine::SceneObject* other = hit.sceneObject();
    // Hits gathered during one move may name a controller that an earlier hit of the same move
    // already stopped; a disabled controller collides with nothing.
    if (!other || !hit.collider->enabled()) return;
    if (!IsPlayer) {
        RagdollPart* part = other->GetComponent<RagdollPart>();
        if (part && part->Owner && part->Owner.get() != this) {
            // A bot that runs into a crashed body crashes too.
            const engine::Vector3 dir = part->transform()->forward();
            OnStop.Invoke();
            OnRagdoll.Invoke(dir);
        }
    }
    // The controller may have been stopped by the listeners above; the object is still there.
    Character* c = other->GetComponent<Character>();
    if (!c || c == this || c->IsPlayer) return;  // bots never knock the player over
    c->OnStop.Invoke();
    c->OnRagdoll.Invoke(transform()->forward());
    if (IsPlayer) {
        TapTic::DoLight();
        RaceCues::Raise(RaceCue::KnockOver);
        OnTakeAward.Invoke();
    }
}

}  // namespace gravelrun
