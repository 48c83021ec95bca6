/*
 * Implements the press, tint and value behaviour of interactive controls. Pointer events set the
 * pressed state and recolour the target graphic; a button adds a click on release, and a slider
 * turns the pointer position into a value. Slider changes end in SetValueWithoutNotify, which
 * limits the value and moves the fill and handle by their anchors, while set_value adds the
 * notification.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return _interactable && groupsAllow_ && isActiveAndEnabled();
}

void Selectable::OnPointerDown(Vector2) {
    pressed_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(Vector2, bool) {
    pressed_ = false;
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = _targetGraphic.get();
    // Without an explicit target, the graphic on the same object is tinted.
    if (!g) g = GetComponent<Graphic>();
    if (!g) return;
    // Disabled is tested first, so it hides a press that is still held.
    if (!IsInteractable())
        g->tint = _disabledColor;
    else if (pressed_)
        g->tint = _pressedColor;
    else
        g->tint = _normalColor;
}

void Button::Press() {
    if (IsInteractable()) onClick_.Invoke();
}

void Button::OnPointerUp(Vector2 position, bool releasedOverThis) {
    // Read before the base call, which clears the pressed state; afterwards no release would count
    // as a click.
    const bool wasPressed = isPressed();
    Selectable::OnPointerUp(position, releasedOverThis);
    if (wasPressed && releasedOverThis && IsInteractable()) onClick_.Invoke();
}

void Slider::set_minValue(float v) {
    _minValue = v;
    // Setting the value again pulls it into the new range and notifies if it moved: with maximum
    // 10 and value 3, a minimum of 5 gives 5.
    set_value(_value);
}
void Slider::set_maxValue(float v) {
    _maxValue = v;
    set_value(_value);
}

void Slider::SetValueWithoutNotify(float v) {
    // The limits are sorted because a slider may run from 10 down to 0, and std::clamp requires
    // low <= high.
    const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    v = std::clamp(v, lo, hi);
    if (_wholeNumbers) v = std::round(v);
    _value = v;
    UpdateVisuals();
}

void Slider::set_value(float v) {
    const float before = _value;
    SetValueWithoutNotify(v);
    // Compares the stored value after limiting and rounding, so a drag that stays on the same
    // whole number is silent.
    if (_value != before) onValueChanged_.Invoke(_value);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero on an empty range.
    if (_maxValue == _minValue) return 0;
    // Also works for a falling range: from 10 to 0, value 4 gives -6 / -10 = 0.6.
    return Clamp01((_value - _minValue) / (_maxValue - _minValue));
}

void Slider::set_normalizedValue(float t) {
    set_value(LerpUnclamped(_minValue, _maxValue, Clamp01(t)));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        _direction == SliderDirection::BottomToTop || _direction == SliderDirection::TopToBottom;
    const bool reverse =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = _fillRect.get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        lo[axis] = reverse ? 1 - t : 0;
        // The fill spans from its starting end to t: at t 0.25 right to left, the anchors are 0.75
        // and 1. The other axis is left alone.
        hi[axis] = reverse ? 1 : t;
        fill->set_anchorMin(lo);
        fill->set_anchorMax(hi);
    }
    if (RectTransform* handle = _handleRect.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        // Equal anchors pin the handle to a point, so its length along the axis comes from
        // sizeDelta alone.
        lo[axis] = hi[axis] = reverse ? 1 - t : t;
        handle->set_anchorMin(lo);
        handle->set_anchorMax(hi);
    }
}

void Slider::SetFromPointer(Vector2 p) {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // This is the rectangle of the last layout, y up, so p must be in the same bottom-left pixels.
    const Rect r = rt->screenRect();
    float t;
    switch (_direction) {
        case SliderDirection::LeftToRight:
            // The lower bound keeps a slider of zero width from dividing by zero; positions beyond
            // the ends are clamped by set_normalizedValue.
            t = (p.x - r.x) / std::max(r.width, 1e-3f);
            break;
        case SliderDirection::RightToLeft:
            t = 1 - (p.x - r.x) / std::max(r.width, 1e-3f);
            break;
        case SliderDirection::BottomToTop:
            t = (p.y - r.y) / std::max(r.height, 1e-3f);
            break;
        default:
            t = 1 - (p.y - r.y) / std::max(r.height, 1e-3f);
            break;
    }
    set_normalizedValue(t);
}

void Slider::OnPointerDown(Vector2 p) {
    Selectable::OnPointerDown(p);
    // The value jumps to the pointer on the press itself, before any drag.
    SetFromPointer(p);
}

void Slider::OnDrag(Vector2 p) {
    SetFromPointer(p);
}

}  // namespace engine
