#pragma once
// An end-of-race panel: its content is hidden until the race ends; shown, its continue button
// bounces without end until the panel is hidden again. The button acts once per showing, so a
// second press while the next level loads does nothing.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "mvvm/member_references.h"
#include "packages/tweens.h"

namespace engine {
class Button;
class SceneObject;
class Transform;
}  // namespace engine

namespace gravelrun {

class Panel : public engine::Component {
  public:
    brindle::mvvm::Property<int32_t> _money;
    brindle::mvvm::Property<int32_t> _award;
    brindle::mvvm::Property<int32_t> _bonus;
    engine::Ref<engine::SceneObject> _content;
    engine::Ref<engine::Transform> _continueButton;
    engine::AnimationCurve _continueButtonBounceTweenCurve;
    engine::Vector3 _continueButtonBounceMaxScale{1};
    float _continueButtonBounceTime = 0;
    engine::packages::TweenRef _bounce;

    void Start() override;

    virtual void ShowPanel(int32_t rate, bool result);
    virtual void ShowAnimation() {}
    // Bound to the panel's button.
    virtual void OnButtonClick() {}
    virtual void HideAnimation() {}
    void HidePanel();

    bool IsShown() const;
    // The control behind `_continueButton`, if it has one.
    engine::Button* ContinueButton() const;

  protected:
    // True for the first press of a showing; later presses (and presses while hidden) are refused.
    bool TakePress();

  private:
    bool _pressTaken = false;
    bool _baseScaleKnown = false;
    engine::Vector3 _baseScale{1};
};

// Lets go of every held on-screen joystick: a panel that takes the input, or the race's end,
// leaves no ring drawn and no steering held under it while the finger stays down. The level's
// next load brings its own joystick.
void LetGoOfJoysticks();

class LosePanel : public Panel {
  public:
    void OnButtonClick() override;
};

}  // namespace gravelrun
