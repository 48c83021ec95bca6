#pragma once
// Counts the player's awards of one race (knocked bots and trampoline jumps) into the model.
#include "engine/core/component.h"
#include "game/race/character_module.h"
#include "mvvm/member_references.h"

namespace gravelrun {

class Award : public engine::Component, public ICharacterModule {
  public:
    brindle::mvvm::Property<int32_t> _punchedCount;
    brindle::mvvm::Event<> _onReward;
    engine::Ref<Character> _owner;

    Character* Owner() const override { return _owner.get(); }
    void SetOwner(Character* owner) override { _owner = engine::Ref<Character>(owner); }
    void Init() override;
    void LateInit() override {}

    void OnTakeAward();
    void OnDisable() override;
};

}  // namespace gravelrun
