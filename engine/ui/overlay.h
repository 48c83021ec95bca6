#pragma once
// The immediate overlay: buttons and labels at given rectangles, issued every frame by whoever
// wants them shown (diagnostics, level-flow tools). Rectangles are in screen pixels with the origin
// at the top-left corner, y down, as immediate interfaces lay them out. Buttons work headless too:
// a button reports a click in the frame the pointer is released over it after going down on it.
// Texts may carry rich-text tags (<b>, <i>, <size=N>, <color=...>).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Overlay {
  public:
    static void Label(const Rect& rect, std::string_view text, float fontSize = 18,
                      Color color = Color::White());
    // True in the frame the button was clicked.
    static bool Button(const Rect& rect, std::string_view text, float fontSize = 18);

    struct Item {
        Rect rect;
        std::string text;
        float fontSize;
        Color color;
        bool button;
        bool pressed;
    };
    // What was issued since the last frame was drawn.
    static std::span<const Item> items();
    // Called once per frame after drawing.
    static void EndFrame();
};

}  // namespace engine
