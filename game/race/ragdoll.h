#pragma once
// The rider's body as jointed rigid bodies: kinematic and attached while riding, thrown once by a
// force when the rider crashes, never re-assembled.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "game/race/character_module.h"

namespace gravelrun {

class RagdollPart : public engine::Component {
  public:
    engine::Ref<Character> Owner;
    engine::Ref<engine::RigidBody> RB;

    // The body follows the rider until the crash.
    void OnCreate() override;
};

class Ragdoll : public engine::Component, public ICharacterModule {
  public:
    engine::Ref<Character> _owner;
    std::vector<engine::Ref<RagdollPart>> _ragdollParts;
    float _forwardPower = 250;
    float _upPower = 100;
    bool _wasForce = false;

    Character* Owner() const override { return _owner.get(); }
    void SetOwner(Character* owner) override { _owner = engine::Ref<Character>(owner); }
    void Init() override;
    void LateInit() override {}

    void RagdollActivate(engine::Vector3 direction);
    void IsKinematic(bool flag);

    void Start() override;
};

}  // namespace gravelrun
