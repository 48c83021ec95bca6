/*
 * Moves a transform's local scale in a straight line between two ends fixed at activation.
 * Activate must run before OnUpdate, which reads _from and _to. CopyValuesTo carries only the
 * authored settings, so a copy needs its own activation.
 */
#include "tweening/modules/scale_module.h"

#include "tweening/modules/module_util.h"

namespace brindle::tweening {

ScaleModule* ScaleModule::Get(ScaleAggregator scale, engine::Transform* target, bool relativeValues,
                              Axis constraints) {
    ScaleModule* m = GetInstance();
    m->_scale = scale;
    m->_target = target;
    m->_relativeValues = relativeValues;
    m->_axisConstraints = constraints;
    return m;
}

void ScaleModule::Activate() {
    engine::Transform* t = RequireTarget(_target.get(), "ScaleModule", "transform");
    _from = t->localScale();
    // From a scale of 2 with _scale 0.5, relative ends at 2.5 and absolute at 0.5.
    _to = _relativeValues ? _from + _scale : _scale;
}

void ScaleModule::OnUpdate(float p) {
    engine::Transform* t = RequireTarget(_target.get(), "ScaleModule", "transform");
    const engine::Vector3 v = _from + (_to - _from) * p;
    // The current scale is read afresh on every update and goes in beside the new value.
    t->set_localScale(KeepAxes(t->localScale(), v, static_cast<uint8_t>(_axisConstraints)));
}

void ScaleModule::CopyValuesTo(ScaleModule& to) const {
    to._target = _target;
    to._scale = _scale;
    to._relativeValues = _relativeValues;
    to._axisConstraints = _axisConstraints;
}

}  // namespace brindle::tweening
