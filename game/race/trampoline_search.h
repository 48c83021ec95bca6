#pragma once
// A rider's trampoline sensor: a short ray ahead that, on a trampoline, renews the jump's push on
// every physics step and gives the player one award (and one pulse) per half second.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/race/character_module.h"

namespace engine {
class Transform;
}

namespace gravelrun {

class TrampolineSearch : public engine::Component, public ICharacterModule {
  public:
    engine::Ref<Character> _owner;
    engine::LayerMask _trampolineLayer;
    engine::Ref<engine::Transform> _trampolineRayStartPoint;
    float _trampolineRayLenght = 3;
    float _delay = 0;

    Character* Owner() const override { return _owner.get(); }
    void SetOwner(Character* owner) override { _owner = engine::Ref<Character>(owner); }
    void Init() override {}
    void LateInit() override {}

    void Update() override;
    void FixedUpdate() override;
};

}  // namespace gravelrun
