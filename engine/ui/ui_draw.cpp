// Drawing of the canvas interface, the joysticks and the overlay with Dear ImGui draw lists.
#include <imgui.h>

#include <cmath>
#include <cstring>

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"
#include "engine/input/joystick.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/graphic.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/rich_text_draw.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

ImU32 ToU32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)));
}

// The interface font (the large one; see Graphics).
ImFont* Font() {
    ImGuiIO& io = ImGui::GetIO();
    return io.Fonts->Fonts.Size > 0 ? io.Fonts->Fonts[0] : ImGui::GetFont();
}

// ImGui's y axis runs down from the top of the window.
ImVec2 ToIm(Vector2 p, float screenH) {
    return ImVec2(p.x, screenH - p.y);
}

void DrawText(ImDrawList* dl, const Text& t, const Rect& r, float scale, float screenH,
              Vector2 shift, const Color* overrideColor) {
    const RichText& parsed = RichTextCache::Shared().Get(t._text, t._richText);
    RichDraw how;
    how.size = t._fontSize * scale;
    how.unitScale = scale;
    how.color = t.drawColor();
    how.override = overrideColor;
    how.wrapWidth = t._wrap ? r.width : 0;
    how.alignment = static_cast<int>(t._alignment);
    how.box = {r.x + shift.x, (screenH - (r.y + r.height)) - shift.y, r.width, r.height};
    DrawRich(dl, Font(), parsed, how);
}

void DrawImage(ImDrawList* dl, Graphics& gfx, const Image& img, Rect r, float screenH) {
    const Color col = img.drawColor();
    if (col.a <= 0) return;
    Sprite* sprite = img.sprite();
    TexturePtr tex = sprite ? sprite->texture() : nullptr;
    if (img._preserveAspect && sprite) {
        const Vector2 s = sprite->size();
        if (s.x > 0 && s.y > 0) {
            const float k = std::min(r.width / s.x, r.height / s.y);
            const float w = s.x * k, h = s.y * k;
            r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
        }
    }
    // Texture coordinates: the sprite's rectangle, v up (textures are stored bottom-up on the GPU).
    Rect uv{0, 0, 1, 1};
    if (sprite) {
        const Rect top = sprite->uvRect();  // v down from the top
        uv = {top.x, 1 - (top.y + top.height), top.width, top.height};
    }
    void* id = gfx.InterfaceTexture(tex.get());
    auto point = [&](float fx, float fy) {  // fractions of the rect
        return ToIm({r.x + r.width * fx, r.y + r.height * fy}, screenH);
    };
    auto tc = [&](float fx, float fy) {
        return ImVec2(uv.x + uv.width * fx, uv.y + uv.height * fy);
    };
    float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    const float f = Clamp01(img._fillAmount);
    if (img._type == ImageType::Filled) {
        if (f <= 0) return;
        if (img._fillMethod == FillMethod::Horizontal) {
            if (img._fillOrigin == 1)
                x0 = 1 - f;
            else
                x1 = f;
        } else if (img._fillMethod == FillMethod::Vertical) {
            if (img._fillOrigin == 1)
                y0 = 1 - f;
            else
                y1 = f;
        } else {
            // Radial: a fan from the centre, clockwise from the top.
            const int steps = std::max(3, static_cast<int>(64 * f));
            dl->PushTextureID(id);
            const ImU32 c = ToU32(col);
            for (int i = 0; i < steps; ++i) {
                const float a0 = 6.2831853f * f * i / steps, a1 = 6.2831853f * f * (i + 1) / steps;
                auto edge = [&](float ang) {
                    // The unit square's boundary point in direction ang (0 = up, clockwise).
                    const float dx = std::sin(ang), dy = std::cos(ang);
                    const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
                    return Vector2(0.5f + dx * k, 0.5f + dy * k);
                };
                const Vector2 e0 = edge(a0), e1 = edge(a1);
                dl->PrimReserve(3, 3);
                dl->PrimWriteVtx(point(0.5f, 0.5f), tc(0.5f, 0.5f), c);
                dl->PrimWriteVtx(point(e0.x, e0.y), tc(e0.x, e0.y), c);
                dl->PrimWriteVtx(point(e1.x, e1.y), tc(e1.x, e1.y), c);
                const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx - 3);
                dl->PrimWriteIdx(base);
                dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
                dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
            }
            dl->PopTextureID();
            return;
        }
    }
    // ImGui corners: top-left and bottom-right; y0/y1 are fractions from the bottom.
    dl->AddImage(id, point(x0, y1), point(x1, y0), tc(x0, y1), tc(x1, y0), ToU32(col));
}

}  // namespace

void UiSystem::Draw(Graphics& gfx, Vector2 screen) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float h = screen.y;
    // ImGui lays out in window units; the frame may have more pixels (high-density screens).
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float k = display.y > 0 ? display.y / h : 1.0f;
    // Joysticks first, under the interface: a ring at its draw point and the handle moved by the
    // drag.
    for (FloatingJoystick* j : FloatingJoystick::enabledJoysticks()) {
        if (!j->isActive()) continue;
        const float rad = j->radiusPixels() * k;
        const Vector2 c = j->drawCentre() * k;
        const Vector2 hp = c + (j->handlePosition() - j->centre()) * k;
        dl->AddCircleFilled(ImVec2(c.x, display.y - c.y), rad, IM_COL32(255, 255, 255, 50), 48);
        dl->AddCircle(ImVec2(c.x, display.y - c.y), rad, IM_COL32(255, 255, 255, 140), 48, 3);
        dl->AddCircleFilled(ImVec2(hp.x, display.y - hp.y), rad * 0.4f,
                            IM_COL32(255, 255, 255, 170), 32);
    }
    for (Graphic* g : drawOrder_) {
        const RectTransform* rt = g->GetComponent<RectTransform>();
        if (!rt || !g->isActiveAndEnabled()) continue;
        Rect r = rt->screenRect();
        r = {r.x * k, r.y * k, r.width * k, r.height * k};
        // Pixels per canvas unit at this node: the canvas's scale times every scale of the
        // transforms above it (a label inside a pop-up grows and shrinks with the pop-up).
        Canvas* canvas = g->GetComponentInParent<Canvas>();
        const Rect local = rt->rect();
        const float scale =
            (local.width > 0 ? r.width / local.width : (canvas ? canvas->scaleFactor() : 1.0f) * k);
        if (!(scale > 0)) continue;  // scaled to nothing
        const Outline* outline = g->GetComponent<Outline>();
        const bool outlined = outline && outline->enabled();
        if (auto* text = ComponentAs<Text>(g)) {
            if (text->_text.empty()) continue;
            if (outlined) {
                Color oc = outline->_effectColor;
                oc.a *= text->drawColor().a;
                const Vector2 d = outline->_effectDistance * scale;
                for (Vector2 s : {Vector2(d.x, d.y), Vector2(-d.x, d.y), Vector2(d.x, -d.y),
                                  Vector2(-d.x, -d.y)})
                    DrawText(dl, *text, r, scale, display.y, s, &oc);
            }
            DrawText(dl, *text, r, scale, display.y, Vector2(0), nullptr);
        } else if (auto* img = ComponentAs<Image>(g)) {
            DrawImage(dl, gfx, *img, r, display.y);
            if (outlined) {
                Color oc = outline->_effectColor;
                oc.a *= g->groupAlpha();
                const float t = std::max(std::abs(outline->_effectDistance.x),
                                         std::abs(outline->_effectDistance.y)) *
                                scale;
                dl->AddRect(ImVec2(r.x - t * 0.5f, display.y - (r.y + r.height) - t * 0.5f),
                            ImVec2(r.x + r.width + t * 0.5f, display.y - r.y + t * 0.5f), ToU32(oc),
                            0, 0, t);
            }
        }
    }
    // The element documents above the canvases, the overlay on top of everything.
    elements::ElementSystem::Draw(screen, k);
    ImDrawList* top = ImGui::GetForegroundDrawList();
    for (const Overlay::Item& it : Overlay::items()) {
        const ImVec2 a(it.rect.x * k, it.rect.y * k),
            b((it.rect.x + it.rect.width) * k, (it.rect.y + it.rect.height) * k);
        if (it.button) {
            top->AddRectFilled(
                a, b, it.pressed ? IM_COL32(90, 90, 110, 230) : IM_COL32(40, 40, 55, 220), 6);
            top->AddRect(a, b, IM_COL32(200, 200, 220, 255), 6, 0, 1.5f);
        }
        RichDraw how;
        how.size = it.fontSize * k;
        how.unitScale = k;
        how.color = it.color;
        how.alignment =
            static_cast<int>(it.button ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft);
        how.box = {a.x, a.y, b.x - a.x, b.y - a.y};
        DrawRich(top, Font(), RichTextCache::Shared().Get(it.text), how);
    }
}

}  // namespace engine
