/*
 * Hands the configured frame rate to the engine and runs a routine that measures the real one and
 * writes it to a label. The routine lives from OnEnable to OnDisable through the handle in
 * counting_. _frameRate keeps the value as given; the clamp is applied each time it goes to the
 * engine.
 */
#include "game/ui/frame_rate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"

namespace gravelrun {

int FrameRate::ClampedFrameRate(int frameRate) {
    return std::clamp(frameRate, kMinFrameRate, kMaxFrameRate);
}

int FrameRate::FramesPerSecond(int64_t frames, double seconds) {
    // The negated test also sends a NaN duration to 0, which `seconds <= 0` would let through.
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(frames) / seconds));
}

void FrameRate::SetFrameRate(int frameRate) {
    _frameRate = frameRate;
    // While disabled the value is only stored; OnEnable applies it later.
    if (isActiveAndEnabled()) engine::Time::set_targetFrameRate(ClampedFrameRate(_frameRate));
}

void FrameRate::OnEnable() {
    engine::Time::set_targetFrameRate(ClampedFrameRate(_frameRate));
    counting_ = StartRoutine(Count());
}

void FrameRate::OnDisable() {
    StopRoutine(counting_);
}

engine::Routine FrameRate::Count() {
    for (;;) {
        // The wait can overrun _frequency, so the elapsed time is measured: 30 frames in 0.5 s
        // give 60, in 0.6 s 50.
        const int64_t f0 = engine::Time::frameCount();
        const double t0 = engine::Time::realtimeSinceStartup();
        co_await engine::WaitForSeconds{_frequency};
        const int fps = FramesPerSecond(engine::Time::frameCount() - f0,
                                        engine::Time::realtimeSinceStartup() - t0);
        if (engine::Text* text = _fpsText.get()) text->set_text(std::to_string(fps));
    }
}

}  // namespace gravelrun
