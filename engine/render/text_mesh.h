#pragma once
// Text placed in the world (labels on blocks): drawn with the interface font as quads in the 3D
// pass, so that nearer objects hide it. The text lies in the object's xy plane, facing -z (toward
// a camera in front of the object), or turns toward the camera when `_faceCamera` is set.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class TextMesh : public Component {
  public:
    std::string _text;
    Color _color = Color::White();
    float _characterSize = 1;  // world height of a line of text
    TextAnchor _anchor = TextAnchor::MiddleCenter;
    bool _faceCamera = false;

    const std::string& text() const { return _text; }
    void set_text(std::string t) { _text = std::move(t); }
    Color color() const { return _color; }
    void set_color(const Color& c) { _color = c; }

    static const std::vector<TextMesh*>& enabledLabels();
    void OnEnable() override;
    void OnDisable() override;
    ~TextMesh() override;

  private:
    friend struct TextMeshSlot;
    int listSlot_ = -1;
};

}  // namespace engine
