#pragma once
// The interface heard: a click for every button under this object, and a tick whenever a
// counting label (the coins of the win panel) shows a new value, at most one per interval.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace gravelrun {

class ButtonClickSounds : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> _root;  // whose buttons click; this object when unset
    std::string _clip;

    void Start() override;
    void OnDestroy() override;

  private:
    void OnClick();
    std::vector<engine::Ref<engine::Button>> buttons_;
};

class TickOnTextChange : public engine::Component {
  public:
    engine::Ref<engine::Text> _text;
    std::string _clip;
    float _minInterval = 0.06f;  // seconds of real time between two ticks

    void Start() override;
    void Update() override;

  private:
    size_t lastHash_ = 0;
    double lastTick_ = -1e9;
};

}  // namespace gravelrun
