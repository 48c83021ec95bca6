/*
 * Turns one of several stored sources into a plain T pointer, choosing by _refrenceType on every
 * call, so a later change of the property's value is seen by the next read. Null is the answer
 * when the chosen property has no member.
 */
#pragma once
// Reaches an engine component directly or through a data model property.
#include <stdexcept>

#include "engine/core/component.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace brindle::mvvm {

enum class RefrenceType {
    DirectReference = 0,
    LinkReference = 1,  // obsolete: always yields nothing
    MVVMPropertyReference = 2,
    MVVMComponentReference = 3,
};

template <class T>
class ComponentReference {
  public:
    T* Reference() const {
        switch (_refrenceType) {
            case RefrenceType::DirectReference:
                return _directReference.get();
            case RefrenceType::MVVMPropertyReference:
                return _mvvmProperty.HasReference() ? _mvvmProperty.Value().get() : nullptr;
            case RefrenceType::MVVMComponentReference:
                // This property can hold a component of another type, in which case the cast gives
                // null.
                return _mvvmComponentProperty.HasReference()
                           ? dynamic_cast<T*>(_mvvmComponentProperty.Value().get())
                           : nullptr;
            case RefrenceType::LinkReference:
                return nullptr;
        }
        // Reached only when the stored number names no kind, such as 4.
        throw std::out_of_range(
            "Specified argument was out of the range of valid values. "
            "(Parameter '_refrenceType')");
    }
    // Sets the kind too; otherwise a property source would keep winning.
    void SetDirectReference(T* value) {
        _refrenceType = RefrenceType::DirectReference;
        _directReference = engine::Ref<T>(value);
    }
    operator T*() const { return Reference(); }

    RefrenceType _refrenceType = RefrenceType::DirectReference;
    engine::Ref<T> _directReference;
    Property<engine::Ref<T>> _mvvmProperty;
    Property<ComponentRef> _mvvmComponentProperty;
};

}  // namespace brindle::mvvm
