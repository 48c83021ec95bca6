#pragma once
// Laying out and drawing rich text with Dear ImGui (interface layer internals). Coordinates are
// ImGui's: pixels from the top-left, y down. Without a font (headless), sizes are estimated from
// the character count, so that layouts stay usable.
#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

struct ImDrawList;
struct ImFont;

namespace engine {

struct RichDraw {
    float size = 16;                  // base font size in pixels
    float unitScale = 1;              // pixels per unit of <size=N>
    Color color = Color::White();     // base colour (alpha multiplies tag colours)
    const Color* override = nullptr;  // draw every run in this colour (outlines)
    float wrapWidth = 0;              // 0: no wrapping
    int alignment = 0;                // TextAnchor: column = a % 3, row = a / 3
    Rect box;                         // x, y: top-left
};

// The size of the laid-out block.
Vector2 MeasureRich(ImFont* font, const RichText& text, float size, float unitScale,
                    float wrapWidth);
void DrawRich(ImDrawList* dl, ImFont* font, const RichText& text, const RichDraw& how);

// The font the interface draws with (null without an ImGui context), the one widgets use.
ImFont* InterfaceFont();
ImFont* WidgetFont();

}  // namespace engine
