/*
 * Builds a pool whose element type comes from stored data. The pool is made last in Init, after
 * the template, the type and the matching component have been checked.
 */
#include "pooling/universal_pool_object.h"

#include <stdexcept>

namespace brindle {

void UniversalPoolObject::OnLoaded() {
    // Lets GetTargetType and the type check answer before Init has run.
    _targetType = _serializedTargetType.Get();
}

void UniversalPoolObject::Init() {
    if (!_elementTemplate.get()) pooling_detail::ThrowMissingTemplate();
    _targetType = _serializedTargetType.Get();
    if (!_targetType)
        throw std::runtime_error("Pool target type not found. Serialized type data: " +
                                 _serializedTargetType.ToString());
    engine::SceneObject* source = pooling_detail::BuildTemplateSource(_elementTemplate.get());
    engine::Component* element =
        source ? pooling_detail::FindComponentOfType(source, _targetType) : nullptr;
    // Also reached when the template was copied but holds no component of the target type.
    if (!element) pooling_detail::ThrowMissingTemplate();
    _pool = std::make_unique<ComponentPool<>>(
        element, PoolParentProvider::GetParent(source->name()), _config);
}

void UniversalPoolObject::ThrowInvalidRequest(const std::string& requested) const {
    throw std::invalid_argument("Invalid requested type " + requested + ". Pool target type is " +
                                (_targetType ? _targetType->fullName() : std::string("null")) +
                                ".");
}

ComponentPool<>& UniversalPoolObject::Pool() {
    // Get and Release check the type first, so a wrong type is reported even while the pool is not
    // built.
    if (!_pool) pooling_detail::ThrowNotInitialised(name());
    return *_pool;
}

}  // namespace brindle
