/*
 * Declares a pooled module whose settings come from the Get overloads or from registered public
 * fields. Activate turns them into a start position and an aggregator for the end, and OnUpdate
 * blends between the two and writes to the target. Public and private sections alternate because
 * the members are laid out by how often they are read.
 */
#pragma once
// Moves a transform or a rigid body from where it is to a fixed or live end position.
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "tweening/aggregators.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

class PositionModule final : public TweenModule<PositionModule> {
  public:
    // These constants are both the default arguments of Get and the initial field values, so
    // modules made in code and authored ones start from the same settings.
    static constexpr bool USE_SLERP = false;
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Space SPACE = Space::World;
    static constexpr Axis CONSTRAINTS = Axis::None;

    static PositionModule* Get(TranslationTarget targetType, Space spaceMode,
                               PositionAggregator positionAggregator, bool useSlerp,
                               bool relativeValues, Axis constraints,
                               engine::Transform* transformTarget,
                               engine::RigidBody* rigidbodyTarget);
    static PositionModule* Get(engine::Transform* target, PositionAggregator positionAggregator,
                               Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                               bool relativeValues = RELATIVE_VALUES,
                               Axis constraints = CONSTRAINTS);
    // Has no constraints parameter, since axis constraints are not applied when a rigid body is
    // moved.
    static PositionModule* Get(engine::RigidBody* target, PositionAggregator positionAggregator,
                               Space spaceMode = SPACE, bool useSlerp = USE_SLERP,
                               bool relativeValues = RELATIVE_VALUES);

    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float p) override;
    void CopyValuesTo(PositionModule& to) const override;

    // Display conditions of the authored fields.
    bool transfrom_validator() const { return _targetType == TranslationTarget::Transform; }
    bool rigidbody_validator() const { return _targetType == TranslationTarget::Rigidbody; }

    // What every update of a transform target reads comes first (the first two cache lines),
    // the rest after it.
    bool _relativeValues = RELATIVE_VALUES;
    // Bends the path around the origin of the chosen space, blending the distance from it, instead
    // of going straight.
    bool _useSlerp = USE_SLERP;
    // Names the axes to hold still, not the axes to move.
    Axis _axisConstraints = CONSTRAINTS;
    TranslationTarget _targetType = TranslationTarget::Transform;
    Space _spaceMode = SPACE;
    engine::Ref<engine::Transform> _transfromTarget;

  private:
    // Start position in the space given by _spaceMode, recorded by Activate.
    engine::Vector3 _from{0};
    PositionAggregator _positionAggregator;

  public:
    // End position, or an offset from the start when _relativeValues is set. It is used only if no
    // aggregator was given and _positionSource is empty.
    engine::Vector3 _vector{0};
    engine::Ref<engine::Transform> _positionSource;
    engine::Ref<engine::RigidBody> _rigidbodyTarget;

  protected:
    void Activate() override;

  private:
    // Throws rather than returning null, so callers use the result directly.
    engine::Transform* TargetTransform() const;

    bool _positionAggregatorDefined = false;
    // The parent's matrix for a rigid body target; it stays the identity for a body without a
    // parent.
    engine::Matrix4x4 _localToWorld{1};
};

}  // namespace brindle::tweening
