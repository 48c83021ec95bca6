/*
 * The screen size and safe area are compared every frame with the last fitted ones, and the
 * anchors are rewritten only on a difference.
 */
#include "game/ui/safe_area_fitter.h"

#include "engine/input/screen.h"
#include "engine/ui/rect_transform.h"

namespace gravelrun {

void SafeAreaFitter::OnCreate() {
    if (!m_target.get())
        m_target = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    Fit();
}

void SafeAreaFitter::Update() {
    if (engine::Screen::size() != fittedScreen_ || !(engine::Screen::safeArea() == fittedArea_))
        Fit();
}

void SafeAreaFitter::Fit() {
    const engine::Vector2 screen = engine::Screen::size();
    const engine::Rect area = engine::Screen::safeArea();
    fittedScreen_ = screen;
    fittedArea_ = area;
    engine::RectTransform* target = m_target.get();
    if (!target) return;
    // On a 1000 by 2000 screen with area (0, 100, 1000, 1800) the anchors run from (0, 0.05) to
    // (1, 0.95).
    target->set_anchorMin({area.x / screen.x, area.y / screen.y});
    target->set_anchorMax({(area.x + area.width) / screen.x, (area.y + area.height) / screen.y});
}

}  // namespace gravelrun
