#pragma once
// The frame clock as components read it. Scaled times follow `timeScale`; unscaled and real times
// do not. Headless runs use a fixed frame step, so a run is reproducible; windowed runs read the
// wall clock.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;  // game time (scaled) at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;  // game time of the current or last physics step
    double realtimeSinceStartup = 0;
    float deltaTime = 0;  // scaled; inside a physics step, the physics step
    float unscaledDeltaTime = 0;
    float frameDeltaTime = 0;  // scaled frame step even inside physics steps
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void set_timeScale(float s);
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool inFixedTimeStep();
    static TimeState& state();
};

}  // namespace engine
