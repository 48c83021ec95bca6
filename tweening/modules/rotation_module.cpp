/*
 * Turns a transform or rigid body from its rotation on activation towards an end rotation.
 * Activate records the start in one of two forms: Euler angles for relative tweens, a quaternion
 * for absolute ones. OnUpdate reads the form that matches and asks the aggregator for the end on
 * each call, so Activate has to come first and _relativeValues must not change in between.
 */
#include "tweening/modules/rotation_module.h"

#include "tweening/modules/module_util.h"

namespace brindle::tweening {

RotationModule* RotationModule::Get(TranslationTarget targetType, Space spaceMode,
                                    RotationAggregator agg, bool useSlerp, bool relativeValues,
                                    engine::Transform* transformTarget,
                                    engine::RigidBody* rigidbodyTarget) {
    RotationModule* m = GetInstance();
    m->_targetType = targetType;
    m->_spaceMode = spaceMode;
    m->_rotationAggregator = std::move(agg);
    // Tells Activate that the end was supplied by the caller, so it is not rebuilt from the
    // authored fields.
    m->_rotationAggregatorDefined = true;
    m->_useSlerp = useSlerp;
    m->_relativeValues = relativeValues;
    m->_transfromTarget = transformTarget;
    m->_rigidbodyTarget = rigidbodyTarget;
    return m;
}

RotationModule* RotationModule::Get(engine::Transform* target, RotationAggregator agg,
                                    Space spaceMode, bool useSlerp, bool relativeValues) {
    return Get(TranslationTarget::Transform, spaceMode, std::move(agg), useSlerp, relativeValues,
               target, nullptr);
}

RotationModule* RotationModule::Get(engine::RigidBody* target, RotationAggregator agg,
                                    Space spaceMode, bool useSlerp, bool relativeValues) {
    // Must come before the call to target->transform() below.
    RequireTarget(target, "RotationModule", "rigid body");
    return Get(TranslationTarget::Rigidbody, spaceMode, std::move(agg), useSlerp, relativeValues,
               target->transform(), target);
}

engine::Transform* RotationModule::TargetTransform() const {
    engine::Transform* t = _transfromTarget.get();
    // Lets a module with only its rigid body set still find a transform to read the start rotation
    // and parent from.
    if (!t && _targetType == TranslationTarget::Rigidbody)
        if (engine::RigidBody* body = _rigidbodyTarget.get()) t = body->transform();
    return RequireTarget(t, "RotationModule", "transform");
}

void RotationModule::Activate() {
    const bool self = _spaceMode == Space::Self;
    if (engine::Transform* src = _rotationSource.get())
        _eulerAngles = self ? src->localEulerAngles() : src->eulerAngles();
    engine::Transform* t = TargetTransform();
    // Only the form that OnUpdate will use is recorded; the other keeps whatever it held before.
    if (_relativeValues)
        _fromEuler = self ? t->localEulerAngles() : t->eulerAngles();
    else
        _fromQuaternion = self ? t->localRotation() : t->rotation();
    // Holds only the parent's world rotation, which is all a rotation needs, and the identity when
    // there is no parent. It is not refreshed while the tween runs.
    _localToWorld = t->parent() ? t->parent()->rotation() : engine::IdentityRotation();
    // For authored modules the source transform, when there is one, replaces the aggregator just
    // made from the angles.
    if (!_rotationAggregatorDefined) {
        _rotationAggregator = RotationAggregator(_eulerAngles);
        if (engine::Transform* src = _rotationSource.get())
            _rotationAggregator = self ? RotationAggregator::FromTransformLocal(src)
                                       : RotationAggregator::FromTransform(src);
    }
}

void RotationModule::OnUpdate(float p) {
    engine::Quaternion rotation;
    if (_relativeValues) {
        const engine::Vector3 from = _fromEuler;
        // Working in angles keeps whole turns. An offset of one full turn passes through half a
        // turn at p = 0.5, whereas as quaternions its start and end would be the same rotation and
        // nothing would move.
        const engine::Vector3 to = _fromEuler + _rotationAggregator.VectorValue();
        // The slerp here treats the three angles as an ordinary vector; it is not a slerp between
        // rotations.
        const engine::Vector3 e = _useSlerp ? SlerpUnclamped(from, to, p) : from + (to - from) * p;
        rotation = engine::Euler(e);
    } else {
        const engine::Quaternion to = _rotationAggregator.QuaternionValue();
        if (_useSlerp) {
            rotation = engine::SlerpUnclamped(_fromQuaternion, to, p);
        } else {
            // Normalised linear interpolation along the shorter arc.
            engine::Quaternion b = glm::dot(_fromQuaternion, to) < 0 ? -to : to;
            // q and -q are the same rotation, so the sign flip above picks the nearer one: from 0
            // to 270 degrees about an axis goes 90 degrees backwards. The blend falls short of
            // unit length, about 0.92 halfway through a 90 degree turn, so it must be normalised
            // to remain a rotation.
            rotation = glm::normalize(_fromQuaternion * (1 - p) + b * p);
        }
    }
    const bool self = _spaceMode == Space::Self;
    if (_targetType == TranslationTarget::Rigidbody) {
        // MoveRotation is given a world rotation, so a local one is first combined with the
        // parent's: 30 degrees under a parent turned 90 about the same axis gives 120.
        RequireTarget(_rigidbodyTarget.get(), "RotationModule", "rigid body")
            ->MoveRotation(self ? _localToWorld * rotation : rotation);
        return;
    }
    engine::Transform* t = TargetTransform();
    if (self)
        t->set_localRotation(rotation);
    else
        t->set_rotation(rotation);
}

void RotationModule::CopyValuesTo(RotationModule& to) const {
    to._targetType = _targetType;
    to._spaceMode = _spaceMode;
    to._eulerAngles = _eulerAngles;
    to._useSlerp = _useSlerp;
    to._relativeValues = _relativeValues;
    to._transfromTarget = _transfromTarget;
    to._rigidbodyTarget = _rigidbodyTarget;
    to._rotationSource = _rotationSource;
    // Makes the copy build its aggregator from the copied angles or source when it is activated.
    to._rotationAggregatorDefined = false;
}

}  // namespace brindle::tweening
