#pragma once
// Recorded input: a small text file of the frames in which the pointer went down, moved and went
// up (and keys and touches, for scripted runs), played back through the input injector so that a
// run repeats a person's race, and of the game time each frame advanced.
//
//   # gravelrun input 2
//   0 step 0.0333333         the frame advances the clock by this many seconds, and so does every
//   7 step 0.0291000         later frame until the next step line
//   # frame kind x y        kind: down, move or up; x and y in 0..1 of the screen from its
//   120 down 0.50 0.30     bottom-left corner, so that a file plays the same at any window size
//   121 move 0.53 0.30
//   400 up 0.53 0.30
//   410 keydown Escape     keydown or keyup and a key name (engine/input/key_names.cpp)
//   411 keyup Escape
//   500 touchdown 2 0.40 0.50   touchdown, touchmove or touchup, a finger number (0..9), x, y
//
// Frames count from 0, the first frame after start-up; an event of frame F takes effect in frame
// F. Lines starting with '#' and empty lines are ignored; frames never go backwards.
//
// A window's frames follow its clock, and the race depends on every frame's length (each frame's
// update and how many physics steps fall into it), so the recorder writes each frame's step and a
// file with steps is played on them at any frame rate: a window's race replays headless to the
// same end. A file without step lines (hand-written taps) plays at the run's own frame rate.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace gravelrun {

struct RecordedPointerEvent {
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Step };
    int64_t frame = 0;
    Kind kind = Kind::Move;
    engine::Vector2 position{0};  // 0..1 of the screen, bottom-left origin
    engine::KeyCode key = engine::KeyCode::None;
    int finger = 0;
    float step = 0;  // seconds, for Kind::Step
};

// The longest frame step a file may hold: longer frames are clamped by the clock anyway.
inline constexpr float kMaxRecordedStep = 1.0f;

// The largest input file read (hours of recorded play are a few megabytes).
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

// Reads a recorded input file; false with the file and line in `error` when it is not one.
bool ReadInputFile(const std::string& path, std::vector<RecordedPointerEvent>& events,
                   std::string* error);

class InputPlayer {
  public:
    explicit InputPlayer(std::vector<RecordedPointerEvent> events);
    // Queues the events of `frame` for it; call before running that frame.
    void BeforeFrame(int64_t frame);
    // Whether the file holds the frames' steps; then step() is the one of the frame last queued.
    bool HasSteps() const { return hasSteps_; }
    float step() const { return step_; }

  private:
    std::vector<RecordedPointerEvent> events_;
    size_t next_ = 0;
    bool hasSteps_ = false;
    float step_ = 0;
};

// Whether these events hold the frames' steps.
bool HoldsSteps(const std::vector<RecordedPointerEvent>& events);

class InputRecorder {
  public:
    ~InputRecorder();
    bool Open(const std::string& path, std::string* error);
    // Writes the step `frame` advanced the clock by and what the pointer did in it; call after
    // running it.
    void AfterFrame(int64_t frame, float step);

  private:
    std::FILE* file_ = nullptr;
    engine::Vector2 last_{-1};
    float lastStep_ = -1;
};

}  // namespace gravelrun
