/*
 * Keeps the list of enabled canvases in the order they were enabled and works out a canvas's scale
 * for a given screen size. Each canvas stores its own index in the list.
 */
#include "engine/ui/canvas.h"

#include <cmath>

namespace engine {
namespace {
std::vector<Canvas*>& List() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

struct CanvasSlot {
    static void Remove(Canvas* c) {
        if (c->listSlot_ < 0) return;
        auto& v = List();
        // Keep the order: canvases of equal sorting order draw in the order they came.
        v.erase(v.begin() + c->listSlot_);
        // Everything behind the gap moved down by one, so the stored indices must follow.
        for (size_t i = c->listSlot_; i < v.size(); ++i) v[i]->listSlot_ = static_cast<int>(i);
        c->listSlot_ = -1;
    }
};

float Canvas::ScaleFor(Vector2 screen) const {
    if (!_scaleWithScreenSize) return std::max(_scaleFactor, 1e-3f);
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0) return 1;
    // With reference 1080x1920, screen 2160x1920 and match 0.5, the logs are 1 and 0, the blend
    // 0.5 and the scale about 1.41.
    const float lw = std::log2(std::max(screen.x, 1.0f) / _referenceResolution.x);
    const float lh = std::log2(std::max(screen.y, 1.0f) / _referenceResolution.y);
    return std::exp2(LerpUnclamped(lw, lh, Clamp01(_matchWidthOrHeight)));
}

const std::vector<Canvas*>& Canvas::enabledCanvases() {
    return List();
}
void Canvas::OnEnable() {
    if (listSlot_ >= 0) return;
    listSlot_ = static_cast<int>(List().size());
    List().push_back(this);
}
void Canvas::OnDisable() {
    CanvasSlot::Remove(this);
}
Canvas::~Canvas() {
    CanvasSlot::Remove(this);
}

}  // namespace engine
