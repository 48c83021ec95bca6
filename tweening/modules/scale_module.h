/*
 * Holds the authored scale settings apart from the start and end that activation works out from
 * them. The inline Get overloads only reorder or convert their arguments and forward to the first
 * one.
 */
#pragma once
// Scales a transform (local scale) to a value, or by an offset when relative.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tweening/aggregators.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

class ScaleModule final : public TweenModule<ScaleModule> {
  public:
    static constexpr bool RELATIVE_VALUES = false;
    static constexpr Axis CONSTRAINTS = Axis::None;

    static ScaleModule* Get(ScaleAggregator scale, engine::Transform* target,
                            bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS);
    static ScaleModule* Get(engine::Transform* target, ScaleAggregator scale,
                            bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS) {
        return Get(scale, target, relativeValues, constraints);
    }
    // A null object is turned into a null transform here, so it is the target check at activation
    // that meets it.
    static ScaleModule* Get(engine::SceneObject* target, ScaleAggregator scale,
                            bool relativeValues = RELATIVE_VALUES, Axis constraints = CONSTRAINTS) {
        return Get(scale, target ? target->transform() : nullptr, relativeValues, constraints);
    }

    // With Repeat loops, true makes the tween activate the module again after a pass: an
    // unconstrained axis at 1 with offset 0.5 ends at 1.5, then runs from 1.5 to 2.
    bool RelativeValues() const override { return _relativeValues; }
    void OnUpdate(float p) override;
    void CopyValuesTo(ScaleModule& to) const override;

    bool _relativeValues = RELATIVE_VALUES;
    Axis _axisConstraints = CONSTRAINTS;
    engine::Vector3 _scale{0};
    engine::Ref<engine::Transform> _target;

  protected:
    void Activate() override;

  private:
    // Meaningful only after Activate. _scale is left untouched by it, so a later activation can
    // derive both ends again.
    engine::Vector3 _from{0};
    engine::Vector3 _to{0};
};

}  // namespace brindle::tweening
