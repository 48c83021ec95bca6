/*
 * Breaks parsed rich text into lines and either measures the block or adds it to an ImGui draw
 * list. Both paths go through Walk, which cuts runs into pieces, wraps them and reports each
 * piece's place. Drawing walks twice, because alignment needs the finished line widths and heights
 * before the first piece can be placed. Line buffers are static and shared between calls, so they
 * hold results only until the next call.
 */
#include "engine/ui/rich_text_draw.h"

#include <imgui.h>

#include <cfloat>
#include <vector>

namespace engine {
namespace {

struct Line {
    float width = 0;
    float height = 0;
};

float SegmentWidth(ImFont* font, float size, const char* b, const char* e) {
    if (font) return font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
    // Half the font size per byte: 10 bytes at size 16 count as 80 pixels.
    return static_cast<float>(e - b) * size * 0.5f;
}

// Walks the text as it is laid out: `emit(run, begin, end, x, line, size)` for each piece that
// goes on one line. Fills `lines` with the width and height of every line.
template <class Emit>
void Walk(ImFont* font, const RichText& t, float baseSize, float unitScale, float wrap,
          std::vector<Line>& lines, Emit&& emit) {
    lines.clear();
    lines.push_back({0, 0});
    float x = 0;
    auto newLine = [&](float size) {
        // A line without pieces takes the current size as its height, so blank lines still take up
        // room.
        if (lines.back().height <= 0) lines.back().height = size;
        lines.back().width = x;
        lines.push_back({0, 0});
        x = 0;
    };
    const char* base = t.plain.data();
    float size = baseSize;
    for (const RichRun& r : t.runs) {
        size = r.size > 0 ? r.size * unitScale : baseSize;
        const char* p = base + r.begin;
        const char* end = base + r.end;
        while (p < end) {
            if (*p == '\n') {
                newLine(size);
                ++p;
                continue;
            }
            // A piece: leading spaces and one word.
            const char* q = p;
            while (q < end && *q == ' ') ++q;
            while (q < end && *q != ' ' && *q != '\n') ++q;
            float w = SegmentWidth(font, size, p, q);
            // The x > 0 test lets a piece wider than the wrap width stand at the start of a line
            // instead of breaking again. With wrap 100 and x 70, a piece 40 wide moves down.
            if (wrap > 0 && x > 0 && x + w > wrap) {
                newLine(size);
                while (p < q && *p == ' ') ++p;
                // The spaces before the word were dropped at the break, so the width is measured
                // again without them.
                w = SegmentWidth(font, size, p, q);
            }
            // The tallest piece sets the height of its line.
            if (size > lines.back().height) lines.back().height = size;
            emit(r, p, q, x, static_cast<int>(lines.size()) - 1, size, w);
            x += w;
            p = q;
        }
    }
    // The last line has no newline to close it, so its height and width are set here; empty text
    // thus still measures one line high.
    if (lines.back().height <= 0) lines.back().height = size;
    lines.back().width = x;
}

// Reused by every call (main thread only), so that laying out allocates nothing once warm.
std::vector<Line>& Lines() {
    static std::vector<Line> lines;
    return lines;
}

ImU32 ToU32(const Color& c) {
    // Clamped because channels outside 0 to 1 do not fit the packed 8-bit form.
    auto ch = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(ch(c.r), ch(c.g), ch(c.b), ch(c.a)));
}

}  // namespace

ImFont* InterfaceFont() {
    if (!ImGui::GetCurrentContext()) return nullptr;
    ImGuiIO& io = ImGui::GetIO();
    // Until the atlas is built there are no glyph sizes to measure with, so callers get null and
    // fall back to the estimate.
    if (!io.Fonts->IsBuilt()) return nullptr;
    return io.Fonts->Fonts.Size > 0 ? io.Fonts->Fonts[0] : nullptr;
}

ImFont* WidgetFont() {
    if (!ImGui::GetCurrentContext()) return nullptr;
    ImGuiIO& io = ImGui::GetIO();
    if (!io.Fonts->IsBuilt()) return nullptr;
    return io.FontDefault ? io.FontDefault : InterfaceFont();
}

// The extent is the widest line by the sum of line heights. A wrapWidth of 0 breaks at newlines
// only.
Vector2 MeasureRich(ImFont* font, const RichText& text, float size, float unitScale,
                    float wrapWidth) {
    std::vector<Line>& lines = Lines();
    Walk(font, text, size, unitScale, wrapWidth, lines,
         [](const RichRun&, const char*, const char*, float, int, float, float) {});
    Vector2 extent(0);
    for (const Line& l : lines) {
        extent.x = std::max(extent.x, l.width);
        extent.y += l.height;
    }
    return extent;
}

void DrawRich(ImDrawList* dl, ImFont* font, const RichText& text, const RichDraw& how) {
    // Measuring can do without a font, but drawing cannot.
    if (!font || text.plain.empty()) return;
    std::vector<Line>& lines = Lines();
    Walk(font, text, how.size, how.unitScale, how.wrapWidth, lines,
         [](const RichRun&, const char*, const char*, float, int, float, float) {});
    float blockHeight = 0;
    for (const Line& l : lines) blockHeight += l.height;
    // Turns the anchor into fractions of the free space: alignment 5 is column 2, row 1, so ax is
    // 1 (right) and ay is 0.5 (middle).
    const float ax = (how.alignment % 3) * 0.5f, ay = (how.alignment / 3) * 0.5f;
    const float top = how.box.y + (how.box.height - blockHeight) * ay;
    // Line tops, from the heights the first walk found (the second walk breaks the same way).
    static std::vector<float> lineTop;
    lineTop.clear();
    float y = top;
    for (const Line& l : lines) {
        lineTop.push_back(y);
        y += l.height;
    }
    // The second walk needs its own list: Walk clears and refills the one it is given, while the
    // callback still reads the finished widths and heights in `lines`.
    static std::vector<Line> second;
    Walk(font, text, how.size, how.unitScale, how.wrapWidth, second,
         [&](const RichRun& r, const char* b, const char* e, float x, int line, float size,
             float width) {
             const Line& l = lines[static_cast<size_t>(line)];
             // The whole line is shifted by its share of the free width, then the piece by its
             // offset x.
             const float left = how.box.x + (how.box.width - l.width) * ax + x;
             // Smaller runs sit on the line's baseline.
             const float y0 = lineTop[static_cast<size_t>(line)] + (l.height - size);
             // An override replaces tag colours and their alpha too, so an outline comes out in
             // one colour.
             Color c = how.override ? *how.override : r.colored ? r.color : how.color;
             if (!how.override && r.colored) c.a *= how.color.a;
             const ImU32 col = ToU32(c);
             // Remembered before any glyph is added, so the slant below moves this piece's
             // vertices only, including the second bold copy.
             const int firstVertex = dl->VtxBuffer.Size;
             dl->AddText(font, size, ImVec2(left, y0), col, b, e);
             // Bold: drawn again a little to the right.
             if (r.bold)
                 dl->AddText(font, size, ImVec2(left + std::max(1.0f, size / 24), y0), col, b, e);
             // Italic: the glyphs lean right, pivoting on the baseline.
             if (r.italic) {
                 // The baseline is taken at 0.8 of the size. At size 20 it lies 16 below y0, so a
                 // vertex at y0 moves 16 * 0.2 = 3.2 to the right, and one below the baseline
                 // moves left.
                 const float baseline = y0 + size * 0.8f;
                 for (int i = firstVertex; i < dl->VtxBuffer.Size; ++i)
                     dl->VtxBuffer[i].pos.x += (baseline - dl->VtxBuffer[i].pos.y) * 0.2f;
             }
             (void)width;
         });
}

}  // namespace engine
