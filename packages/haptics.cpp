/*
 * Routes haptic pulses to one process-wide device and implements the desktop one. Haptics::Play
 * asks device() on each call, so a device set midway takes the next pulse. DesktopHaptics::Play
 * records the pulse before it rumbles and logs, and IndicatorStrength later derives a fade from
 * the recorded time.
 */
#include "packages/haptics.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/controller_rumble.h"

namespace engine::packages {

namespace {
// Not owned: nothing here deletes it, so it must outlive its use. Null selects desktop().
IHapticsDevice* current = nullptr;

struct Feel {
    const char* name;
    float strength;  // 0..1 of the controller's motors
    int milliseconds;
};
// How each pattern feels on a game controller, after the phone patterns they stand for.
constexpr Feel kFeels[kHapticPatternCount] = {
    {"Selection", 0.2f, 20},   {"Success", 0.5f, 80},     {"Warning", 0.6f, 100},
    {"Failure", 0.8f, 140},    {"LightImpact", 0.3f, 35}, {"MediumImpact", 0.5f, 50},
    {"HeavyImpact", 0.8f, 70}, {"RigidImpact", 0.7f, 25}, {"SoftImpact", 0.35f, 60},
};
}  // namespace

void DesktopHaptics::Play(HapticPattern pattern) {
    ++total_;
    const int i = static_cast<int>(pattern);
    if (i >= 0 && i < kHapticPatternCount) ++perPattern_[static_cast<size_t>(i)];
    lastPattern_ = pattern;
    // Without a runtime the time is 0, not negative, because a negative time means no pulse yet.
    lastPulseTime_ = Runtime::Current() ? Time::realtimeSinceStartup() : 0;
    // A value outside the enum raises only the total and plays as LightImpact (index 4).
    const Feel feel = i >= 0 && i < kHapticPatternCount ? kFeels[i] : kFeels[4];
    const bool rumbled = ControllerRumble::Pulse(feel.strength, feel.milliseconds);
    // Into a buffer of its own: pulses come during races, where nothing may allocate.
    char line[96];
    const int n = std::snprintf(line, sizeof line, "haptics: pulse %d (%s%s", total_, feel.name,
                                rumbled ? ", controller rumble)" : ")");
    // snprintf returns the untruncated length, or a negative number on error, so the view is
    // clamped to 0..95 characters.
    Log::Info(std::string_view(line, static_cast<size_t>(std::clamp(n, 0, int{sizeof line} - 1))));
}

int DesktopHaptics::pulseCount(HapticPattern pattern) const {
    const int i = static_cast<int>(pattern);
    return i >= 0 && i < kHapticPatternCount ? perPattern_[static_cast<size_t>(i)] : 0;
}

float DesktopHaptics::IndicatorStrength(double now, float fadeSeconds) const {
    if (lastPulseTime_ < 0 || fadeSeconds <= 0) return 0;
    const double age = now - lastPulseTime_;
    if (age < 0) return 1;
    // With a 0.25 s fade, a pulse 0.1 s old gives 1 - 0.4 = 0.6.
    const double s = 1.0 - age / fadeSeconds;
    return s > 0 ? static_cast<float>(s) : 0;
}

void DesktopHaptics::Reset() {
    total_ = 0;
    perPattern_.fill(0);
    lastPulseTime_ = -1;
}

void Haptics::Play(HapticPattern pattern) {
    device().Play(pattern);
}

IHapticsDevice& Haptics::device() {
    return current ? *current : desktop();
}

void Haptics::SetDevice(IHapticsDevice* device) {
    current = device;
}

DesktopHaptics& Haptics::desktop() {
    // Created on first use and never deleted, so the reference stays valid during static
    // destruction.
    static DesktopHaptics* d = new DesktopHaptics();
    return *d;
}

}  // namespace engine::packages
