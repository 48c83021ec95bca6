#pragma once
// A soft round shadow under a rider or an obstacle: the quad this component sits on is laid on
// the ground found straight below its target, turned to the ground's slope, and shrinks as the
// target rises until, above its height limit, it is not drawn. It is drawn with an ordinary mesh
// renderer and one shared material, so that every shadow of a scene can be drawn together. Static
// obstacles find their ground once; riders every frame. Headless runs draw nothing and skip it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace gravelrun {

class BlobShadow : public engine::Component {
  public:
    engine::Ref<engine::Transform> _target;  // what casts it; none: the parent
    engine::LayerMask _groundMask;
    float _size = 1.5f;         // diameter on the ground, metres
    float _maxHeight = 6;       // above this the shadow is not drawn
    float _minScale = 0.35f;    // its size at the height limit, as a part of _size
    float _lift = 0.03f;        // above the ground, against flicker
    bool _followTarget = true;  // false: the target never moves (an obstacle)

    void Start() override;
    void LateUpdate() override;
    // Lays the shadow under its target now (what every frame does for a rider).
    void Place();

  private:
    engine::Ref<engine::Renderer> _renderer;
    bool _placedOnce = false;
};

}  // namespace gravelrun
