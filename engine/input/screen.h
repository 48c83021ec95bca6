#pragma once
// The screen the game draws to: its size in pixels and its safe area (the part not covered by a
// notch or rounded corners). The window (or the headless configuration) keeps it up to date.
#include "engine/core/math.h"

namespace engine {

class Screen {
  public:
    static int width();
    static int height();
    static Vector2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // Pixels, bottom-left origin; the whole screen unless set otherwise.
    static Rect safeArea();

    static void SetSize(int width, int height);
    // An empty rect means the whole screen.
    static void SetSafeArea(const Rect& area);
};

}  // namespace engine
