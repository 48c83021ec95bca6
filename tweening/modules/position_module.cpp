/*
 * Moves a transform or rigid body from the position it has on activation towards an end value. The
 * end comes either from an aggregator handed to Get or, for authored modules, from _vector or
 * _positionSource. Activate must run before OnUpdate, since it records the start, the parent
 * matrix and any missing aggregator. OnUpdate then asks the aggregator for its value on each call,
 * so the end may move during the tween.
 */
#include "tweening/modules/position_module.h"

#include "tweening/modules/module_util.h"

namespace brindle::tweening {

PositionModule* PositionModule::Get(TranslationTarget targetType, Space spaceMode,
                                    PositionAggregator positionAggregator, bool useSlerp,
                                    bool relativeValues, Axis constraints,
                                    engine::Transform* transformTarget,
                                    engine::RigidBody* rigidbodyTarget) {
    PositionModule* m = GetInstance();
    m->_targetType = targetType;
    m->_spaceMode = spaceMode;
    m->_positionAggregator = std::move(positionAggregator);
    // Keeps Activate from replacing this aggregator with one built from _vector or
    // _positionSource.
    m->_positionAggregatorDefined = true;
    m->_useSlerp = useSlerp;
    m->_relativeValues = relativeValues;
    m->_axisConstraints = constraints;
    m->_transfromTarget = transformTarget;
    m->_rigidbodyTarget = rigidbodyTarget;
    return m;
}

PositionModule* PositionModule::Get(engine::Transform* target, PositionAggregator agg,
                                    Space spaceMode, bool useSlerp, bool relativeValues,
                                    Axis constraints) {
    return Get(TranslationTarget::Transform, spaceMode, std::move(agg), useSlerp, relativeValues,
               constraints, target, nullptr);
}

PositionModule* PositionModule::Get(engine::RigidBody* target, PositionAggregator agg,
                                    Space spaceMode, bool useSlerp, bool relativeValues) {
    // Checked here because target->transform() is called on the next line. The transform overload
    // needs no such check: a null target is caught later by TargetTransform.
    RequireTarget(target, "PositionModule", "rigid body");
    return Get(TranslationTarget::Rigidbody, spaceMode, std::move(agg), useSlerp, relativeValues,
               Axis::None, target->transform(), target);
}

engine::Transform* PositionModule::TargetTransform() const {
    engine::Transform* t = _transfromTarget.get();
    // An authored rigid body module may have only its body set, so the transform is taken from the
    // body.
    if (!t && _targetType == TranslationTarget::Rigidbody)
        if (engine::RigidBody* body = _rigidbodyTarget.get()) t = body->transform();
    return RequireTarget(t, "PositionModule", "transform");
}

void PositionModule::Activate() {
    // Instances are reused, so a matrix left from an earlier run must not reach a body that has no
    // parent.
    _localToWorld = engine::Matrix4x4(1);
    engine::Transform* t = TargetTransform();
    _from = _spaceMode == Space::Self ? t->localPosition() : t->position();
    // MovePosition is given world positions, so a local path needs the parent's matrix. It is
    // taken once, and later movement of the parent is not followed.
    if (_targetType == TranslationTarget::Rigidbody && t->parent())
        _localToWorld = t->parent()->localToWorldMatrix();
    if (!_positionAggregatorDefined) {
        _positionAggregator = PositionAggregator(_vector);
        // A source transform wins over _vector, and is read in the same space as the start
        // position.
        if (engine::Transform* src = _positionSource.get())
            _positionAggregator = _spaceMode == Space::World
                                      ? PositionAggregator::FromTransform(src)
                                      : PositionAggregator::FromTransformLocal(src);
    }
}

void PositionModule::OnUpdate(float p) {
    const engine::Vector3 value = _positionAggregator.Value();
    // With a start of 2, a value of 3 and relative values on, the end is 5, and p = 0.5 gives 3.5.
    // p is not clamped, so easing that overshoots passes the end.
    const engine::Vector3 to = _relativeValues ? _from + value : value;
    const engine::Vector3 pos = _useSlerp ? SlerpUnclamped(_from, to, p) : _from + (to - _from) * p;
    if (_targetType == TranslationTarget::Rigidbody) {
        engine::RigidBody* body =
            RequireTarget(_rigidbodyTarget.get(), "PositionModule", "rigid body");
        // The fourth component of 1 makes the matrix apply its translation: local (1,0,0) under an
        // unrotated, unscaled parent at (10,0,0) becomes (11,0,0).
        body->MovePosition(_spaceMode == Space::World
                               ? pos
                               : engine::Vector3(_localToWorld * engine::Vector4(pos, 1)));
        return;
    }
    engine::Transform* t = TargetTransform();
    const uint8_t c = static_cast<uint8_t>(_axisConstraints);
    // Constrained axes are read afresh on each update, so other code may move them meanwhile. With
    // Axis::X, current (1,2,3) and computed (4,5,6) give (1,5,6).
    if (_spaceMode == Space::Self)
        t->set_localPosition(c ? KeepAxes(t->localPosition(), pos, c) : pos);
    else
        t->set_position(c ? KeepAxes(t->position(), pos, c) : pos);
}

void PositionModule::CopyValuesTo(PositionModule& to) const {
    to._targetType = _targetType;
    to._spaceMode = _spaceMode;
    to._vector = _vector;
    to._positionSource = _positionSource;
    to._useSlerp = _useSlerp;
    to._relativeValues = _relativeValues;
    to._axisConstraints = _axisConstraints;
    to._transfromTarget = _transfromTarget;
    to._rigidbodyTarget = _rigidbodyTarget;
    // The aggregator is not copied; the copy builds its own from _vector or _positionSource when
    // activated.
    to._positionAggregatorDefined = false;
}

}  // namespace brindle::tweening
