#pragma once
// The haptics service: plays a pulse only while the player's haptics switch is on, and throttles
// pulses asked for on every physics step (gravel, trampolines) to one per `_tapticDelay` seconds.
#include "engine/core/object.h"
#include "packages/haptics.h"
#include "game/race/scene_singleton.h"
#include "mvvm/member_references.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace gravelrun {

using HapticType = engine::packages::HapticPattern;

class TapTic : public SceneSingleton<TapTic> {
  public:
    brindle::mvvm::Property<bool> _tapTic;
    engine::Ref<engine::Image> _tapTicImage;
    engine::Ref<engine::Sprite> _on;
    engine::Ref<engine::Sprite> _off;
    float _tapticDelay = 0.5f;
    float delay = 0;

    void Do(HapticType type);
    void DoLong(HapticType type);
    void Toggle();

    // The light pulse gameplay asks for, through the scene's service (nothing without one).
    static void DoLight();
    static void DoLongLight();

    void OnEnable() override;
    void Update() override;

  private:
    bool IsOn() const { return _tapTic.HasReference() && _tapTic.Value(); }
    void ShowState();
};

}  // namespace gravelrun
