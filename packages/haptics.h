#pragma once
// Haptics: the patterns a game can ask the device to play, and the device behind them. The
// desktop device has no motor of its own: it counts the pulses (tests read the count), logs each
// with the count, rumbles a connected game controller where there is one (windowed runs), and
// remembers when the last one came, for an on-screen indicator.
#include <array>
#include <cstdint>

namespace engine::packages {

enum class HapticPattern : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
};
inline constexpr int kHapticPatternCount = 9;

class IHapticsDevice {
  public:
    virtual ~IHapticsDevice() = default;
    virtual void Play(HapticPattern pattern) = 0;
};

class DesktopHaptics final : public IHapticsDevice {
  public:
    void Play(HapticPattern pattern) override;

    int pulseCount() const { return total_; }
    int pulseCount(HapticPattern pattern) const;
    // Real time since start-up of the last pulse; negative before the first.
    double lastPulseTime() const { return lastPulseTime_; }
    HapticPattern lastPattern() const { return lastPattern_; }
    // How strongly an indicator should show, 1 at a pulse fading to 0 over `fadeSeconds`.
    float IndicatorStrength(double now, float fadeSeconds = 0.25f) const;
    void Reset();

  private:
    int total_ = 0;
    std::array<int, kHapticPatternCount> perPattern_{};
    double lastPulseTime_ = -1;
    HapticPattern lastPattern_ = HapticPattern::LightImpact;
};

class Haptics {
  public:
    static void Play(HapticPattern pattern);
    // The device pulses go to; the desktop device unless another was set (null restores it).
    static IHapticsDevice& device();
    static void SetDevice(IHapticsDevice* device);
    static DesktopHaptics& desktop();
};

}  // namespace engine::packages
