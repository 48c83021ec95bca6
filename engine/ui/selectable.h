#pragma once
// Controls the pointer can use: buttons (click listeners, a pressed look, disabled inside a group
// that is not interactable) and sliders.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Component {
  public:
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;  // tinted by the state; the graphic on this object when unset
    Color _normalColor = Color::White();
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return _interactable; }
    void set_interactable(bool on) { _interactable = on; }
    // Its own flag, enabled and active, and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    // Pointer handling, called by the interface system (positions in screen pixels).
    virtual void OnPointerDown(Vector2 position);
    virtual void OnDrag(Vector2 /*position*/) {}
    virtual void OnPointerUp(Vector2 position, bool releasedOverThis);

    // Applies the state's colour to the target graphic.
    void UpdateTint();

  private:
    friend class UiSystem;
    bool pressed_ = false;
    bool groupsAllow_ = true;  // as of the last layout
};

class Button : public Selectable {
  public:
    // The click listeners: run when the pointer is released over the button it went down on.
    CallbackList<void()>& onClick() { return onClick_; }
    // Runs the click as if the pointer did it (only when interactable).
    void Press();

    void OnPointerUp(Vector2 position, bool releasedOverThis) override;

  private:
    CallbackList<void()> onClick_;
};

enum class SliderDirection : int {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};

class Slider : public Selectable {
  public:
    float _minValue = 0;
    float _maxValue = 1;
    float _value = 0;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fillRect;    // stretched from the start to the value
    Ref<RectTransform> _handleRect;  // placed at the value

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    void set_minValue(float v);
    void set_maxValue(float v);
    float value() const { return _value; }
    // Clamped (and rounded for whole numbers); listeners hear of changes only.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float t);

    CallbackList<void(float)>& onValueChanged() { return onValueChanged_; }

    void OnEnable() override { UpdateVisuals(); }
    void OnPointerDown(Vector2 position) override;
    void OnDrag(Vector2 position) override;
    // Moves the fill and handle rectangles to the value.
    void UpdateVisuals();

  private:
    void SetFromPointer(Vector2 position);
    CallbackList<void(float)> onValueChanged_;
};

}  // namespace engine
