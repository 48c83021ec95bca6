#pragma once
// Particle effects, simulated on the CPU every frame (also headless, so game code that waits for
// an effect to stop behaves the same everywhere) and drawn as camera-facing quads.
#include <cstdint>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// What happens once an effect has stopped and its last particle has died. The stop notification
// is raised in every case, before the action.
enum class ParticleSystemStopAction : int { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleShape : int { Cone = 0, Sphere = 1 };

class ParticleSystem : public Component {
  public:
    struct Particle {
        Vector3 position;  // world space, or local when `_worldSpace` is off
        Vector3 velocity;
        float age;
        float lifetime;
    };

    // Stored fields.
    float _duration = 5;
    bool _looping = true;
    bool _playOnAwake = true;
    float _startLifetime = 1.5f;
    float _startSpeed = 5;
    float _startSize = 0.3f;
    Color _startColor = Color::White();
    Color _endColor{1, 1, 1, 0};  // colour over the lifetime runs from start to end
    float _endSizeScale = 1;      // size at the end of the lifetime, relative to the start size
    float _gravityModifier = 0;
    int _maxParticles = 1000;
    float _rateOverTime = 10;  // emission rate, particles per second
    int _burstCount = 0;       // particles emitted at once at the start of each cycle
    ParticleShape _shape = ParticleShape::Cone;
    float _shapeAngle = 25;  // cone half-angle, degrees, around the object's forward (+z) axis
    float _shapeRadius = 0.2f;
    float _speedModifier = 1;  // velocity over lifetime: scales every particle's speed
    bool _worldSpace = true;
    ParticleSystemStopAction _stopAction = ParticleSystemStopAction::None;
    bool _additive = false;
    uint32_t _seed = 0;  // 0: a seed of its own per effect

    // Starts (or restarts after Stop) emitting from the beginning of a cycle.
    void Play();
    // Stops emitting; the living particles play out unless `clear` removes them at once.
    void Stop(bool clear = false);
    void Clear();
    // Advances the effect by `dt` seconds (the frame update calls this with the frame step).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Vector3 worldPosition(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    Color ColorAt(const Particle& p) const;

    float rateOverTime() const { return _rateOverTime; }
    void set_rateOverTime(float r) { _rateOverTime = r; }
    float speedModifier() const { return _speedModifier; }
    void set_speedModifier(float m) { _speedModifier = m; }
    ParticleSystemStopAction stopAction() const { return _stopAction; }
    void set_stopAction(ParticleSystemStopAction a) { _stopAction = a; }

    // Raised once each time the effect has fully stopped (stopped emitting and no particle left).
    CallbackList<void()>& stopped() { return stopped_; }

    static const std::vector<ParticleSystem*>& enabledSystems();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~ParticleSystem() override;

  private:
    friend struct ParticleSlot;
    void Emit(int count);
    float Random01();
    void FinishStop();

    std::vector<Particle> particles_;
    CallbackList<void()> stopped_;
    float time_ = 0;
    float emitDebt_ = 0;
    uint32_t rng_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    int listSlot_ = -1;
};

}  // namespace engine
