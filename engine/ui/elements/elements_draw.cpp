// Looks of the element tree, drawn with Dear ImGui widgets into one window per document. The
// window takes no ImGui input: the element system gives the pointer to the controls itself (the
// same way headless), and the widgets are told their state (pressed, checked, open).
#include <imgui.h>

#include <cfloat>
#include <cstdio>

#include "engine/ui/elements/controls.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/rich_text_draw.h"

namespace engine::elements {
namespace {

// ImGui units per layout pixel, for the frame being drawn.
float g_k = 1;

// Frame padding inside checkboxes and combo boxes (layout pixels).
constexpr float kFramePadX = 4, kFramePadY = 3, kInnerSpacing = 4;

// Channels are clamped to 0..1 before being packed into a 32-bit colour, so a value of 1.2 draws
// as full intensity. ToV4 passes values through unclamped.
ImU32 ToU32(const Color& c) {
    auto ch = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(ch(c.r), ch(c.g), ch(c.b), ch(c.a)));
}
ImVec4 ToV4(const Color& c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}
// Turns a layout position or size into ImGui units: with g_k at 1.5, (10, 20) becomes (15, 30).
// Layout rectangles must go through here exactly once, or be multiplied by g_k by hand.
ImVec2 P(float x, float y) {
    return ImVec2(x * g_k, y * g_k);
}

// Measures at scale 1, so the result is in layout pixels and does not depend on the draw scale.
// MeasureContent can therefore use it before g_k is set for the frame.
Vector2 TextSize(const std::string& text, float size, float wrap) {
    return MeasureRich(WidgetFont(), RichTextCache::Shared().Get(text), size, 1, wrap);
}

// Sets the window's font so that widgets draw at `size` layout pixels.
void UseFontSize(float size) {
    // ImGui's window font scale multiplies the font's base size, so the wanted size is divided by
    // that base: 16 layout pixels at g_k 1.5 with a 13 unit font gives 24 / 13. The scale stays on
    // the window until it is set again, which is why DrawTree sets it for each element it draws.
    ImFont* f = ImGui::GetFont();
    if (f && f->FontSize > 0) ImGui::SetWindowFontScale(size * g_k / f->FontSize);
}

// The layout rectangle less the padding on all four sides: {10, 10, 100, 30} with padding 6 gives
// {16, 16, 88, 18}. Padding wider than the element yields a size of zero rather than a negative
// one.
Rect Inner(const VisualElement& e) {
    const Rect& r = e.layout();
    const float p = e.resolvedStyle().padding;
    return {r.x + p, r.y + p, std::max(0.0f, r.width - 2 * p), std::max(0.0f, r.height - 2 * p)};
}

// The plain text (tags removed), for widgets that draw their own label.
const char* Plain(const std::string& text) {
    return RichTextCache::Shared().Get(text).plain.c_str();
}

// The clip rectangle holds its minimum corner in x, y and its maximum in z, w, already in ImGui
// units, so the layout rectangle is scaled first. Rectangles that merely touch do not count as
// overlapping.
bool Intersects(const Rect& a, const ImVec4& clip) {
    return a.x * g_k < clip.z && (a.x + a.width) * g_k > clip.x && a.y * g_k < clip.w &&
           (a.y + a.height) * g_k > clip.y;
}

// Paints back to front: background, border, the element's own look, then its children, so later
// siblings cover earlier ones. Pick walks the children in reverse to agree with this order.
void DrawTree(const VisualElement& e) {
    if (e.resolvedStyle().display == Display::None || !e.visible()) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (!Intersects(e.layout(), dl->_ClipRectStack.back())) {
        // Whole subtrees outside a scroll view's viewport are skipped; others may overflow.
        if (e.parent() && e.parent()->parent() && e.parent()->parent()->clipsChildren()) return;
    }
    const ResolvedStyle& s = e.resolvedStyle();
    const Rect& r = e.layout();
    // Buttons paint their background themselves, with the pressed shade. Filling it here as well
    // would make a translucent colour come out too dense.
    const bool ownFrame = dynamic_cast<const Button*>(&e) || dynamic_cast<const RepeatButton*>(&e);
    if (!ownFrame && s.backgroundColor.a > 0)
        dl->AddRectFilled(P(r.x, r.y), P(r.x + r.width, r.y + r.height), ToU32(s.backgroundColor),
                          s.borderRadius * g_k);
    if (s.borderWidth > 0 && s.borderColor.a > 0)
        dl->AddRect(P(r.x, r.y), P(r.x + r.width, r.y + r.height), ToU32(s.borderColor),
                    s.borderRadius * g_k, 0, s.borderWidth * g_k);
    const bool disabled = !e.enabledSelf();
    // The disabled state stays in force through the recursion below, so the widgets of descendants
    // are drawn disabled too, although just this element's own flag is tested.
    if (disabled) ImGui::BeginDisabled(true);
    // Makes ImGui ids unique per element. Without it two buttons with the same label, or two combo
    // boxes that both use "##choices", would share an id.
    ImGui::PushID(&e);
    ImGui::PushStyleColor(ImGuiCol_Text, ToV4(s.color));
    UseFontSize(s.fontSize);
    e.Draw();
    // Popped before the children are drawn, since each child pushes its own resolved text colour.
    ImGui::PopStyleColor();
    // The last argument intersects with the clip already in force, so a scroll view nested in
    // another cannot paint outside the outer one.
    if (e.clipsChildren()) ImGui::PushClipRect(P(r.x, r.y), P(r.x + r.width, r.y + r.height), true);
    for (const auto& c : e.children()) DrawTree(*c);
    if (e.clipsChildren()) ImGui::PopClipRect();
    ImGui::PopID();
    if (disabled) ImGui::EndDisabled();
}

}  // namespace

// A plain element has no look of its own beyond the background and border that DrawTree paints.
void VisualElement::Draw() const {}

// ---- text ---------------------------------------------------------------------------------------

Vector2 TextElement::MeasureContent(float availableWidth) const {
    // Empty text still takes one font size of height, so a label does not collapse and move its
    // neighbours when its text is cleared.
    if (text_.empty()) return {0, resolvedStyle().fontSize};
    return TextSize(text_, resolvedStyle().fontSize, availableWidth);
}

void TextElement::Draw() const {
    const Rect in = Inner(*this);
    RichDraw how;
    how.size = resolvedStyle().fontSize * g_k;
    how.unitScale = g_k;
    how.color = resolvedStyle().color;
    // The half unit of slack absorbs float rounding. A box exactly as wide as its measured text
    // could otherwise wrap the last word.
    how.wrapWidth = in.width * g_k + 0.5f;
    how.box = {in.x * g_k, in.y * g_k, in.width * g_k, in.height * g_k};
    DrawRich(ImGui::GetWindowDrawList(), WidgetFont(), RichTextCache::Shared().Get(text_), how);
}

// ---- buttons ------------------------------------------------------------------------------------

namespace {
// Size of the label alone, since ElementLayout::Measure adds the padding. The height is at least
// one font size, so a button without text keeps its shape.
Vector2 ButtonContent(const std::string& text, float size) {
    const Vector2 t = TextSize(text, size, 0);
    return {t.x, std::max(t.y, size)};
}

void DrawButton(const VisualElement& e, const std::string& text) {
    const ResolvedStyle& s = e.resolvedStyle();
    const Rect& r = e.layout();
    // A fully transparent background means that no colour was given, and a built-in dark one is
    // used instead.
    Color bg = s.backgroundColor.a > 0 ? s.backgroundColor : Color(0.23f, 0.26f, 0.33f, 1);
    // Moves a pressed button 30% towards white: a channel of 0.2 becomes 0.2 * 0.7 + 0.3 = 0.44.
    // Alpha is kept.
    if (e.isPressed()) bg = Color(bg.r * 0.7f + 0.3f, bg.g * 0.7f + 0.3f, bg.b * 0.7f + 0.3f, bg.a);
    // The three states get the same colour because the pressed look has already been worked out
    // from the element system's state, not from ImGui's hover and active tests.
    ImGui::PushStyleColor(ImGuiCol_Button, ToV4(bg));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ToV4(bg));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ToV4(bg));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, s.borderRadius * g_k);
    ImGui::SetCursorScreenPos(P(r.x, r.y));
    // The widget is used for its looks; its result is ignored because presses arrive through
    // ElementInput.
    ImGui::Button(Plain(text), P(r.width, r.height));
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
}
}  // namespace

Vector2 Button::MeasureContent(float) const {
    return ButtonContent(text_, resolvedStyle().fontSize);
}
void Button::Draw() const {
    DrawButton(*this, text_);
}
Vector2 RepeatButton::MeasureContent(float) const {
    return ButtonContent(text_, resolvedStyle().fontSize);
}
void RepeatButton::Draw() const {
    DrawButton(*this, text_);
}

// ---- toggle -------------------------------------------------------------------------------------

Vector2 Toggle::MeasureContent(float) const {
    // The square is as high as an ImGui frame. At font size 16 it is 16 + 2 * 3 = 22, and a label
    // 50 wide makes the whole 22 + 4 + 50 = 76. Draw pushes the same paddings, so the two must
    // change together.
    const float f = resolvedStyle().fontSize;
    const float box = f + 2 * kFramePadY;
    const Vector2 t = TextSize(text_, f, 0);
    return {box + (text_.empty() ? 0 : kInnerSpacing + t.x), box};
}

void Toggle::Draw() const {
    const Rect in = Inner(*this);
    // Checkbox needs a bool it may write to. A copy keeps drawing from changing the toggle's
    // value.
    bool shown = value_;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, P(kFramePadX, kFramePadY));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing, P(kInnerSpacing, kInnerSpacing));
    if (isPressed())
        ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBgActive));
    ImGui::SetCursorScreenPos(P(in.x, in.y));
    ImGui::Checkbox(Plain(text_), &shown);
    if (isPressed()) ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

// ---- dropdown -----------------------------------------------------------------------------------

Vector2 DropdownField::MeasureContent(float) const {
    const float f = resolvedStyle().fontSize;
    // The widest choice sets the width, so the field does not resize when the selection changes.
    // The dash gives an empty list a minimum.
    float widest = TextSize("-", f, 0).x;
    for (const std::string& c : choices_) widest = std::max(widest, TextSize(c, f, 0).x);
    const float label = text_.empty() ? 0 : TextSize(text_, f, 0).x + 2 * kInnerSpacing;
    // The trailing f + 2 * kFramePadY is the square arrow button. With font size 16, a label of 40
    // and a widest choice of 60 the width is 48 + 60 + 8 + 22 = 138.
    return {label + widest + 2 * kFramePadX + f + 2 * kFramePadY, f + 2 * kFramePadY};
}

void DropdownField::Draw() const {
    const Rect in = Inner(*this);
    const float f = resolvedStyle().fontSize;
    float x = in.x;
    if (!text_.empty()) {
        RichDraw how;
        how.size = f * g_k;
        how.unitScale = g_k;
        how.color = resolvedStyle().color;
        how.alignment = 3;  // middle left
        how.box = {in.x * g_k, in.y * g_k, in.width * g_k, in.height * g_k};
        DrawRich(ImGui::GetWindowDrawList(), WidgetFont(), RichTextCache::Shared().Get(text_), how);
        // Advances by the same label width that MeasureContent reserved, so the combo box starts
        // where the measurement assumed.
        x += TextSize(text_, f, 0).x + 2 * kInnerSpacing;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, P(kFramePadX, kFramePadY));
    if (isPressed() || open_)
        ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBgActive));
    // Centres the frame in the height available: 30 pixels with a frame of 22 leaves 4 above it.
    ImGui::SetCursorScreenPos(P(x, in.y + (in.height - f - 2 * kFramePadY) * 0.5f));
    // Kept at 1 or more because ImGui gives zero and negative item widths special meanings.
    ImGui::SetNextItemWidth(std::max(1.0f, (in.x + in.width - x) * g_k));
    const char* preview = index_ >= 0 ? choices_[static_cast<size_t>(index_)].c_str() : "";
    // Draws the closed field. The list of choices is painted by DrawPopup, and EndCombo may be
    // called just when BeginCombo returned true.
    if (ImGui::BeginCombo("##choices", preview)) ImGui::EndCombo();
    if (isPressed() || open_) ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void DropdownField::DrawPopup() const {
    // With no choices there is no last row to ask ChoiceRect for.
    if (!open_ || choices_.empty()) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const Rect first = ChoiceRect(0);
    const Rect last = ChoiceRect(static_cast<int>(choices_.size()) - 1);
    dl->AddRectFilled(P(first.x, first.y), P(last.x + last.width, last.y + last.height),
                      ImGui::GetColorU32(ImGuiCol_PopupBg));
    dl->AddRect(P(first.x, first.y), P(last.x + last.width, last.y + last.height),
                ImGui::GetColorU32(ImGuiCol_Border));
    // DrawPopup runs after DrawTree has finished, when the font scale is that of the last element
    // drawn and the id stack is unwound, so both are set up again here.
    UseFontSize(resolvedStyle().fontSize);
    ImGui::PushID(this);
    for (int i = 0; i < static_cast<int>(choices_.size()); ++i) {
        const Rect c = ChoiceRect(i);
        ImGui::SetCursorScreenPos(
            P(c.x + kFramePadX, c.y + (c.height - resolvedStyle().fontSize) * 0.5f));
        // The row number keeps ids apart when two choices have the same text.
        ImGui::PushID(i);
        ImGui::Selectable(choices_[static_cast<size_t>(i)].c_str(), i == index_, 0,
                          P(c.width - 2 * kFramePadX, resolvedStyle().fontSize));
        ImGui::PopID();
    }
    ImGui::PopID();
}

// ---- foldout ------------------------------------------------------------------------------------

Vector2 FoldoutHeader::MeasureContent(float) const {
    const float f = resolvedStyle().fontSize;
    const Vector2 t = TextSize(text_, f, 0);
    return {f + kInnerSpacing * 2 + t.x, f + 2 * kFramePadY};
}

void FoldoutHeader::Draw() const {
    const Rect in = Inner(*this);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, P(kFramePadX, kFramePadY));
    ImGui::SetCursorScreenPos(P(in.x, in.y));
    // ImGui remembers an open state of its own for tree nodes. Forcing it on each draw keeps the
    // arrow in step with the element.
    ImGui::SetNextItemOpen(open(), ImGuiCond_Always);
    // NoTreePushOnOpen means that no TreePop is owed when the node is open. The text goes through
    // "%s" so that a percent sign in it is not read as a format, and the fixed id does not depend
    // on the text.
    ImGui::TreeNodeEx("##foldout",
                      ImGuiTreeNodeFlags_NoTreePushOnOpen | ImGuiTreeNodeFlags_NoAutoOpenOnLog,
                      "%s", Plain(text_));
    ImGui::PopStyleVar();
}

// ---- the frame ----------------------------------------------------------------------------------

void ElementSystem::Draw(Vector2 screen, float drawScale) {
    // Without an ImGui context, as when running headless, there is nothing to draw on.
    if (!ImGui::GetCurrentContext()) return;
    // Must be set before any helper runs, as P, UseFontSize and Intersects all read it. The
    // rectangles drawn are those left by the last ElementSystem::Layout.
    g_k = drawScale;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    for (const UIDocument* d : UIDocument::enabledDocuments()) {
        UIDocument* doc = const_cast<UIDocument*>(d);
        if (!doc->isActiveAndEnabled()) continue;
        char name[48];
        // The address gives each document its own ImGui window, and the "##" prefix keeps the name
        // from being displayed.
        std::snprintf(name, sizeof name, "##gr_document_%p", static_cast<const void*>(doc));
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(P(screen.x, screen.y));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin(name, nullptr, flags);
        DrawTree(*doc->panel());
        // An open list draws over the whole document.
        if (DropdownField* open = ElementInput::openDropdown(); open && open->document() == doc)
            open->DrawPopup();
        // ImGui wants End after each Begin, whatever Begin returned.
        ImGui::End();
        ImGui::PopStyleVar();
    }
}

}  // namespace engine::elements
