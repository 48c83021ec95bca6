#include "engine/ui/overlay.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace engine {
namespace {

std::vector<Overlay::Item>& Items() {
    static std::vector<Overlay::Item> items;
    return items;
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

void Overlay::Label(const Rect& rect, const std::string& text, float fontSize, Color color) {
    Items().push_back({rect, text, fontSize, color, false, false});
}

bool Overlay::Button(const Rect& rect, const std::string& text, float fontSize) {
    const Vector2 start = PressStart();
    const Vector2 p = Input::mousePosition();
    const Vector2 now(p.x, static_cast<float>(Screen::height()) - p.y);
    const bool began = Inside(rect, start);
    const bool held = Input::GetMouseButton(0) && began && Inside(rect, now);
    Items().push_back({rect, text, fontSize, Color::White(), true, held});
    return Input::GetMouseButtonUp(0) && began && Inside(rect, now);
}

const std::vector<Overlay::Item>& Overlay::items() {
    return Items();
}

void Overlay::EndFrame() {
    Items().clear();
}

}  // namespace engine
