/*
 * Runs particle effects on the CPU: it spawns particles from a sphere or cone, ages and moves
 * them, and reports when an effect has ended. Update passes the frame time to Simulate, which
 * moves living particles first, then emits new ones, then checks for the end. Two flags carry the
 * state: playing_ covers the whole effect, while emitting_ drops earlier, when the remaining
 * particles are just living out their time. FinishStop is the common end for Stop and Simulate.
 */
#include "engine/render/particle_system.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/instance_list.h"

namespace engine {

// InstanceList's Remove is given Of rather than a value, so it can reach the slot number inside a
// system.
struct ParticleSlot {
    static int& Of(ParticleSystem* p) { return p->listSlot_; }
};

namespace {
constexpr float kGravity = 9.81f;
}

ParticleSystem::~ParticleSystem() {
    InstanceList<ParticleSystem>::Remove(listSlot_, ParticleSlot::Of);
}

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() {
    return InstanceList<ParticleSystem>::items();
}

void ParticleSystem::OnEnable() {
    InstanceList<ParticleSystem>::Add(this, listSlot_);
    if (_playOnAwake) Play();
}

// Ends playback without going through FinishStop, so stopped_ is not invoked and no stop action
// runs.
void ParticleSystem::OnDisable() {
    InstanceList<ParticleSystem>::Remove(listSlot_, ParticleSlot::Of);
    // A hidden effect does not keep playing in the background.
    particles_.clear();
    playing_ = emitting_ = false;
}

void ParticleSystem::Play() {
    if (rng_ == 0)
        rng_ = _seed ? _seed : 0x9e3779b9u ^ (static_cast<uint32_t>(instanceId()) * 2654435761u);
    // Zero is the one state xorshift can't leave: each later number would be zero too.
    if (rng_ == 0) rng_ = 1;
    particles_.reserve(static_cast<size_t>(std::max(_maxParticles, 0)));
    // Calling Play while emitting changes nothing. After a Stop that left particles alive, it
    // restarts the clock and the burst and keeps those particles.
    if (!playing_ || !emitting_) {
        time_ = 0;
        emitDebt_ = 0;
        playing_ = emitting_ = true;
        if (_burstCount > 0) Emit(_burstCount);
    }
}

// Without `clear` the living particles fade out normally and Simulate calls FinishStop once the
// last is gone.
void ParticleSystem::Stop(bool clear) {
    if (!playing_) return;
    emitting_ = false;
    if (clear) particles_.clear();
    if (particles_.empty()) FinishStop();
}

// Leaves the flags alone, so a system that is emitting carries on.
void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::FinishStop() {
    // The flags fall before stopped_ is invoked, so listeners find the system stopped; the stop
    // action follows them.
    playing_ = emitting_ = false;
    stopped_.Invoke();
    switch (_stopAction) {
        case ParticleSystemStopAction::Disable:
            sceneObject()->SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            Object::Destroy(sceneObject());
            break;
        default:
            break;
    }
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and the same sequence for the same seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Does not look at the playing flags. Particles beyond _maxParticles are dropped, not postponed.
void ParticleSystem::Emit(int count) {
    const Transform* t = transform();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < _maxParticles; ++i) {
        Vector3 dir, pos;
        if (_shape == ParticleShape::Sphere) {
            // An even z with an even angle spreads directions evenly over the sphere, without
            // crowding at the poles.
            const float z = Random01() * 2 - 1, a = Random01() * 6.2831853f;
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            pos = dir * (_shapeRadius * Random01());
        } else {
            const float a = Random01() * 6.2831853f;
            // The cone opens along local +z. At 45 degrees the tangent is 1, so the widest
            // direction is (1,0,1) normalised. The square root spreads directions evenly over the
            // cone's cross-section.
            const float spread = std::tan(_shapeAngle * kDeg2Rad) * std::sqrt(Random01());
            dir = Normalized({spread * std::cos(a), spread * std::sin(a), 1});
            // Reuses the angle of the direction, so particles start on the side they fly towards
            // and move away from the axis.
            const float rr = _shapeRadius * std::sqrt(Random01());
            pos = {rr * std::cos(a), rr * std::sin(a), 0};
        }
        Particle p;
        p.age = 0;
        // Keeps the divisions by lifetime in SizeAt and ColorAt from meeting zero.
        p.lifetime = std::max(_startLifetime, 1e-3f);
        if (_worldSpace) {
            p.position = t->TransformPoint(pos);
            p.velocity = t->TransformDirection(dir) * _startSpeed;
        } else {
            p.position = pos;
            p.velocity = dir * _startSpeed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move the living particles, dropping the dead ones in place (no allocation).
    const Vector3 gravity = Vector3(0, -kGravity * _gravityModifier, 0);
    size_t live = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        // _speedModifier scales the distance moved, not the stored velocity, so it does not build
        // up over steps.
        p.position += p.velocity * (_speedModifier * dt);
        particles_[live++] = p;
    }
    particles_.resize(live);

    if (playing_ && emitting_) {
        time_ += dt;
        if (!_looping && time_ >= _duration) {
            emitting_ = false;
        } else {
            if (_looping && _duration > 0 && time_ >= _duration) {
                // Keeps the overshoot: a duration of 2 and a time of 2.1 continue at 0.1. A step
                // spanning several loops still gives one burst.
                time_ = std::fmod(time_, _duration);
                if (_burstCount > 0) Emit(_burstCount);
            }
            // Carries fractions between steps. At rate 10 and dt 0.016 each step adds 0.16; the
            // seventh reaches 1.12, emits one and keeps 0.12.
            emitDebt_ += std::max(_rateOverTime, 0.0f) * dt;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) FinishStop();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

// Mirrors the choice in Emit: local particles follow the transform, world ones stay where they
// were born.
Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    return _worldSpace ? p.position : transform()->TransformPoint(p.position);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    // Simulate drops particles that reach their lifetime, so t stays below 1. Start size 2 with
    // end scale 0.5 gives 1.5 at half life.
    const float t = p.age / p.lifetime;
    return _startSize * LerpUnclamped(1.0f, _endSizeScale, t);
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    return Lerp(_startColor, _endColor, p.age / p.lifetime);
}

}  // namespace engine
