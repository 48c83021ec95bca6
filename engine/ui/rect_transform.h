#pragma once
// Rectangles of the canvas interface. Units are canvas units (screen pixels divided by the canvas
// scale), y up, origin at the bottom-left. A rectangle is placed inside its parent's by anchors
// (fractions of the parent), a pivot (fraction of itself), a position of the pivot relative to the
// anchors and a size added to the anchors' span: the usual rect-transform model.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform : public Component {
  public:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void set_anchorMin(Vector2 v) { _anchorMin = v; }
    void set_anchorMax(Vector2 v) { _anchorMax = v; }
    void set_pivot(Vector2 v) { _pivot = v; }
    void set_anchoredPosition(Vector2 v) { _anchoredPosition = v; }
    void set_sizeDelta(Vector2 v) { _sizeDelta = v; }
    // Sets sizeDelta so that the rectangle has this size along one axis (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in its own space (relative to the pivot), as of the last layout.
    Rect rect() const { return localRect_; }
    // The rectangle on screen in pixels (bottom-left origin), as of the last layout; includes the
    // scale of this transform and its parents.
    Rect screenRect() const { return screenRect_; }

    // Places a rectangle inside `parent` (both in the same units): the layout rule itself.
    static Rect Place(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                      Vector2 anchoredPosition, Vector2 sizeDelta);

  private:
    friend class UiSystem;
    Rect localRect_;
    Rect screenRect_;
    Rect parentRect_;  // in the parent's units, for SetSizeWithCurrentAnchors
};

}  // namespace engine
