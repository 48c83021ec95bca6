#pragma once
// The frame-rate limiter and its counter: sets the engine's target frame rate (kept to 5..144)
// and shows the frames per second measured over every `_frequency` seconds.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Text;
}  // namespace engine

namespace gravelrun {

class FrameRate : public engine::Component {
  public:
    static constexpr int kMinFrameRate = 5;
    static constexpr int kMaxFrameRate = 144;

    int _frameRate = 60;
    float _frequency = 0.5f;
    engine::Ref<engine::Text> _fpsText;

    // The target a value gives: within 5..144.
    static int ClampedFrameRate(int frameRate);
    // Frames over real seconds, rounded to the nearest integer with ties to even; 0 when no time
    // has passed.
    static int FramesPerSecond(int64_t frames, double seconds);
    // Applies a new value at once (as an edit of the field does).
    void SetFrameRate(int frameRate);

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine Count();
    engine::RoutineHandle counting_;
};

}  // namespace gravelrun
