/*
 * Turns anchors, pivot, position and size into a rectangle, and solves the same rule backwards for
 * the size along one axis.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

Rect RectTransform::Place(const Rect& p, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos,
                          Vector2 sizeDelta) {
    const Vector2 pMin(p.x, p.y), pSize(p.width, p.height);
    const Vector2 lo = pMin + aMin * pSize, hi = pMin + aMax * pSize;
    const Vector2 size = (hi - lo) + sizeDelta;
    // In a parent 800 wide, anchors and pivot of 0.5 with size 100 put the pivot at 400 and the
    // left edge at 350.
    const Vector2 pivotAt = lo + (hi - lo) * pivot + pos;
    const Vector2 min = pivotAt - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    const float span = (axis == 0 ? parentRect_.width : parentRect_.height) *
                       (_anchorMax[axis] - _anchorMin[axis]);
    _sizeDelta[axis] = size - span;
}

}  // namespace engine
