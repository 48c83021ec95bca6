/*
 * Builds position and rotation values from getters, transforms and quaternions. The transform
 * factories wrap a Ref in a lambda and pass it to the getter constructors, so the transform is
 * read again at each request instead of being sampled once.
 */
#include "tweening/aggregators.h"

#include <cmath>

#include "engine/core/transform.h"

namespace brindle::tweening {

namespace {
const char* kNullGetter = "Dynamic value getter can't be null";
float Wrap360(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 after the addition. A
    // tiny negative remainder can round up to exactly 360, which the last line turns into 0.
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

PositionAggregator::PositionAggregator(PositionGetter getter)
    : _dynamicValueGetter(std::move(getter)), _isDynamic(true) {
    // Tests the member, because the parameter has already been moved from.
    if (!_dynamicValueGetter) throw std::invalid_argument(kNullGetter);
}

PositionAggregator PositionAggregator::FromTransform(engine::Transform* t) {
    engine::Ref<engine::Transform> ref(t);
    return PositionAggregator(PositionGetter([ref] { return ref->position(); }));
}

PositionAggregator PositionAggregator::FromTransformLocal(engine::Transform* t) {
    engine::Ref<engine::Transform> ref(t);
    return PositionAggregator(PositionGetter([ref] { return ref->localPosition(); }));
}

RotationAggregator::RotationAggregator(const engine::Quaternion& rotation) {
    const engine::Vector3 e = engine::EulerAngles(rotation);
    _staticValue = {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

RotationAggregator::RotationAggregator(RotationGetter getter)
    : _dynamicValueGetter(std::move(getter)), _isDynamic(true) {
    if (!_dynamicValueGetter) throw std::invalid_argument(kNullGetter);
}

RotationAggregator RotationAggregator::FromTransform(engine::Transform* t) {
    engine::Ref<engine::Transform> ref(t);
    return RotationAggregator(RotationGetter([ref] { return ref->eulerAngles(); }));
}

RotationAggregator RotationAggregator::FromTransformLocal(engine::Transform* t) {
    engine::Ref<engine::Transform> ref(t);
    return RotationAggregator(RotationGetter([ref] { return ref->localEulerAngles(); }));
}

}  // namespace brindle::tweening
