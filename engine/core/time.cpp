/*
 * Gives static access to the current runtime's TimeState, looked up afresh on each call. Without a
 * runtime, reads and writes go to one shared idle state, so a value set there remains for later
 * calls.
 */
#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace engine {

TimeState& Time::state() {
    static TimeState idle;  // read when no runtime exists (tools, plain unit tests)
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : idle;
}

float Time::deltaTime() {
    return state().deltaTime;
}
float Time::unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return state().fixedDeltaTime;
}
float Time::timeScale() {
    return state().timeScale;
}
// Negative scales are stored as 0, so -2 stops scaled time instead of reversing it.
void Time::set_timeScale(float s) {
    state().timeScale = s < 0 ? 0 : s;
}
// During a physics step this gives the step's time, not the frame's.
double Time::time() {
    return state().inFixedStep ? state().fixedTime : state().time;
}
double Time::unscaledTime() {
    return state().unscaledTime;
}
double Time::fixedTime() {
    return state().fixedTime;
}
double Time::realtimeSinceStartup() {
    return state().realtimeSinceStartup;
}
int64_t Time::frameCount() {
    return state().frameCount;
}
int Time::targetFrameRate() {
    return state().targetFrameRate;
}
void Time::set_targetFrameRate(int fps) {
    state().targetFrameRate = fps;
}
bool Time::inFixedTimeStep() {
    return state().inFixedStep;
}

}  // namespace engine
