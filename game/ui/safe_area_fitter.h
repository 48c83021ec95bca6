#pragma once
// Keeps a rectangle of the interface inside the screen's safe area (clear of notches and rounded
// corners) by setting its anchors to the safe area's fractions of the screen, again whenever the
// screen's size or safe area changes.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace gravelrun {

class SafeAreaFitter : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> m_target;  // this object's own when unset

    void Fit();

    void OnCreate() override;
    void Update() override;

  private:
    engine::Vector2 fittedScreen_{0};
    engine::Rect fittedArea_;
};

}  // namespace gravelrun
