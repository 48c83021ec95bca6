#include "packages/haptics.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine::packages {

namespace {
IHapticsDevice* current = nullptr;
}

void DesktopHaptics::Play(HapticPattern pattern) {
    ++total_;
    const int i = static_cast<int>(pattern);
    if (i >= 0 && i < kHapticPatternCount) ++perPattern_[static_cast<size_t>(i)];
    lastPattern_ = pattern;
    lastPulseTime_ = Runtime::Current() ? Time::realtimeSinceStartup() : 0;
}

int DesktopHaptics::pulseCount(HapticPattern pattern) const {
    const int i = static_cast<int>(pattern);
    return i >= 0 && i < kHapticPatternCount ? perPattern_[static_cast<size_t>(i)] : 0;
}

float DesktopHaptics::IndicatorStrength(double now, float fadeSeconds) const {
    if (lastPulseTime_ < 0 || fadeSeconds <= 0) return 0;
    const double age = now - lastPulseTime_;
    if (age < 0) return 1;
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
    static DesktopHaptics* d = new DesktopHaptics();
    return *d;
}

}  // namespace engine::packages
