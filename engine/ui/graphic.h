#pragma once
// What the canvas draws: images (colour, sprite, fill amount), text labels, and the switchable
// outline effect. Every graphic can be the target of pointer hits.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"

namespace engine {

class Graphic : public Component {
  public:
    Color _color = Color::White();
    bool _raycastTarget = true;

    Color color() const { return _color; }
    void set_color(const Color& c) { _color = c; }
    bool raycastTarget() const { return _raycastTarget; }
    void set_raycastTarget(bool on) { _raycastTarget = on; }

    // The tint of a button's state (normal, pressed, disabled), multiplied into the colour when
    // drawn; the colour itself stays what code set.
    Color tint = Color::White();
    // As of the last layout: the product of the canvas groups' alphas above it, and whether the
    // groups let pointer hits reach it.
    float groupAlpha() const { return groupAlpha_; }
    bool groupsBlockRaycasts() const { return groupsBlock_; }
    Color drawColor() const;

  private:
    friend class UiSystem;
    float groupAlpha_ = 1;
    bool groupsBlock_ = true;
};

enum class ImageType : int { Simple = 0, Filled = 1 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
  public:
    Ref<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top
    float _fillAmount = 1;
    bool _preserveAspect = false;

    Sprite* sprite() const { return _sprite.get(); }
    void set_sprite(Sprite* s) { _sprite = Ref<Sprite>(s); }
    float fillAmount() const { return _fillAmount; }
    void set_fillAmount(float f) { _fillAmount = Clamp01(f); }
    ImageType type() const { return _type; }
    void set_type(ImageType t) { _type = t; }
};

class Text : public Graphic {
  public:
    std::string _text;
    float _fontSize = 36;  // canvas units
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    bool _richText = true;  // <b>, <i>, <size=N>, <color=name|#rrggbb> (see rich_text.h)

    const std::string& text() const { return _text; }
    void set_text(std::string t) { _text = std::move(t); }
    float fontSize() const { return _fontSize; }
    void set_fontSize(float s) { _fontSize = s; }
    TextAnchor alignment() const { return _alignment; }
    void set_alignment(TextAnchor a) { _alignment = a; }
};

// An outline around the graphic on the same object; switch it with the component's enabled flag.
class Outline : public Component {
  public:
    Color _effectColor{0, 0, 0, 0.5f};
    Vector2 _effectDistance{2, -2};
};

}  // namespace engine
