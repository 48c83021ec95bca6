/*
 * Rotates a target chosen by a stored type tag, either a transform or a rigid body. A Get overload
 * fills an instance with the settings, and Tween::AddModule then calls Activate before the module
 * joins the tween, so activation comes before the first OnUpdate. The tween passes eased progress
 * to OnUpdate from then on.
 */
#pragma once
// Turns a transform or a rigid body to a fixed or live end rotation (or by an offset of Euler
// angles when relative).
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "tweening/aggregators.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

class RotationModule final : public TweenModule<RotationModule> {
  public:
    static constexpr bool USE_SLERP = true;
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Space SPACE = Space::World;

    static RotationModule* Get(TranslationTarget targetType, Space spaceMode,
                               RotationAggregator rotationAggregator, bool useSlerp,
                               bool relativeValues, engine::Transform* transformTarget,
                               engine::RigidBody* rigidbodyTarget);
    // The overload above takes both targets and has no defaults; this one and the next take a
    // single target and default the rest.
    static RotationModule* Get(engine::Transform* target, RotationAggregator rotationAggregator,
                               Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                               bool relativeValues = RELATIVE_VALUES);
    static RotationModule* Get(engine::RigidBody* target, RotationAggregator rotationAggregator,
                               Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                               bool relativeValues = RELATIVE_VALUES);

    // Tween::FinishPass reads this: when true, the module is activated again after a non-final
    // pass, unless the loop type is PingPong.
    bool RelativeValues() const override { return _relativeValues; }
    // On ordinary updates the tween does not clamp p, so an ease that overshoots can pass values
    // below 0 or above 1.
    void OnUpdate(float p) override;
    void CopyValuesTo(RotationModule& to) const override;

    // Both validators look at the type tag alone, so true does not mean that the matching
    // reference is set.
    bool transfrom_validator() const { return _targetType == TranslationTarget::Transform; }
    bool rigidbody_validator() const { return _targetType == TranslationTarget::Rigidbody; }

    bool _relativeValues = RELATIVE_VALUES;
    TranslationTarget _targetType = TranslationTarget::Transform;
    Space _spaceMode = SPACE;
    engine::Vector3 _eulerAngles{0};
    bool _useSlerp = USE_SLERP;
    engine::Ref<engine::Transform> _rotationSource;
    engine::Ref<engine::Transform> _transfromTarget;
    engine::Ref<engine::RigidBody> _rigidbodyTarget;

  protected:
    void Activate() override;

  private:
    engine::Transform* TargetTransform() const;

    engine::Vector3 _fromEuler{0};
    engine::Quaternion _fromQuaternion = engine::IdentityRotation();
    RotationAggregator _rotationAggregator;
    bool _rotationAggregatorDefined = false;
    engine::Quaternion _localToWorld = engine::IdentityRotation();
};

}  // namespace brindle::tweening
