#include "engine/ui/overlay.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace engine {
namespace {

// Items are kept between frames and overwritten in place, so that issuing the same labels every
// frame re-uses their text storage instead of allocating it again.
struct ItemStore {
    std::vector<Overlay::Item> items;
    size_t used = 0;
    Overlay::Item& Next() {
        if (used == items.size()) items.emplace_back();
        return items[used++];
    }
};
ItemStore& Store() {
    static ItemStore store;
    return store;
}

void Issue(const Rect& rect, std::string_view text, float fontSize, Color color, bool button,
           bool pressed) {
    Overlay::Item& it = Store().Next();
    it.rect = rect;
    it.text.assign(text);
    it.fontSize = fontSize;
    it.color = color;
    it.button = button;
    it.pressed = pressed;
}

// Where the current press started, top-left origin; refreshed in the frame of the press.
Vector2 PressStart() {
    static Vector2 start{-1, -1};
    static int64_t frame = -1;
    if (Input::GetMouseButtonDown(0) && frame != Time::frameCount()) {
        frame = Time::frameCount();
        const Vector2 p = Input::mousePosition();
        start = {p.x, static_cast<float>(Screen::height()) - p.y};
    }
    return start;
}

bool Inside(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace

void Overlay::Label(const Rect& rect, std::string_view text, float fontSize, Color color) {
    Issue(rect, text, fontSize, color, false, false);
}

bool Overlay::Button(const Rect& rect, std::string_view text, float fontSize) {
    const Vector2 start = PressStart();
    const Vector2 p = Input::mousePosition();
    const Vector2 now(p.x, static_cast<float>(Screen::height()) - p.y);
    const bool began = Inside(rect, start);
    const bool held = Input::GetMouseButton(0) && began && Inside(rect, now);
    Issue(rect, text, fontSize, Color::White(), true, held);
    return Input::GetMouseButtonUp(0) && began && Inside(rect, now);
}

std::span<const Overlay::Item> Overlay::items() {
    return {Store().items.data(), Store().used};
}

void Overlay::EndFrame() {
    Store().used = 0;
}

}  // namespace engine
