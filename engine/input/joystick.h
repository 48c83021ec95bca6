#pragma once
// The on-screen floating joystick: it appears where the pointer (a click or the first touch) goes
// down inside its area and gives horizontal and vertical axes in -1..1 from the drag away from
// that point. Presses that land on the interface are left to the interface.
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class FloatingJoystick : public Component {
  public:
    float _radius = 0.12f;   // drag distance for a full deflection, as a fraction of the screen's
                             // shorter side
    float _deadZone = 0;     // deflections shorter than this (0..1) read 0
    float _handleRange = 1;  // how far the drawn handle may leave the centre, in radii
    Rect _area{0, 0, 1, 1};  // where a press starts the joystick, in 0..1 of the screen
    // Where the ring is drawn, in 0..1 of the screen from its bottom-left; negative: where the
    // press went down. A fixed point keeps the ring off what the press landed on.
    Vector2 _drawPoint{-1, -1};

    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    Vector2 Direction() const { return axes_; }
    // Shown (the pointer went down in the area and is still held).
    bool isActive() const { return active_; }
    Vector2 centre() const { return centre_; }  // screen pixels
    Vector2 handlePosition() const;             // screen pixels
    float radiusPixels() const;
    Vector2 drawCentre() const;  // screen pixels: the draw point, else the centre

    // Reads the pointer; every enabled joystick is updated once per frame at the input phase.
    void Sample();
    static void UpdateAll();
    static const std::vector<FloatingJoystick*>& enabledJoysticks();

    void OnEnable() override;
    void OnDisable() override;
    ~FloatingJoystick() override;

  private:
    friend struct JoystickSlot;
    Vector2 centre_{0};
    Vector2 pointer_{0};
    Vector2 axes_{0};
    bool active_ = false;
    int listSlot_ = -1;
};

// Adds the input phase to a runtime that has no window: queued (injected) events take effect and
// the joysticks read them, once per frame. Returns the phase callback's token.
class Runtime;
ListenerToken AttachInput(Runtime& runtime);

}  // namespace engine
