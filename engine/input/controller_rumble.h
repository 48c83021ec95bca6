#pragma once
// Rumble on a connected game controller: the desktop's stand-in for a phone's haptic motor. Off
// until a windowed run switches it on, so headless runs and tests never touch the controller
// subsystem; without a controller (or one without rumble) a pulse does nothing.
namespace engine {

class ControllerRumble {
  public:
    static void SetEnabled(bool enabled);
    static bool enabled();
    // Strength 0..1 for `milliseconds`; true when a controller took it.
    static bool Pulse(float strength, int milliseconds);
    static void Shutdown();
};

}  // namespace engine
