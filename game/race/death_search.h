#pragma once
// A rider's crash sensor: a short ray ahead that crashes the rider on anything deadly it sees,
// until the rider has won.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/race/character_module.h"

namespace engine {
class Transform;
}

namespace gravelrun {

class DeathSearch : public engine::Component, public ICharacterModule {
  public:
    engine::Ref<Character> _owner;
    engine::LayerMask _deathLayer;
    engine::Ref<engine::Transform> _deathRayStartPoint;
    float _deathRayLenght = 1.5f;
    bool _isSearching = true;

    Character* Owner() const override { return _owner.get(); }
    void SetOwner(Character* owner) override { _owner = engine::Ref<Character>(owner); }
    void Init() override;
    void LateInit() override {}

    void FixedUpdate() override;

  private:
    void StopSearching() { _isSearching = false; }
};

}  // namespace gravelrun
