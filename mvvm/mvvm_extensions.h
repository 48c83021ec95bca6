/*
 * Offers static shortcuts that work through the public operations of properties and references and
 * keep no state. The clamps read a value, limit it and write it back with SetValue, so listeners
 * hear of it as of any other write. The component getters narrow a ComponentRef with dynamic_cast,
 * and GetReference wraps a reference or value provider in a new object the caller owns.
 */
#pragma once
// Helpers over properties and references: clamping numeric properties (a write of an unchanged
// value notifies nobody), reaching components through component properties, and the binding
// views of references.
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "mvvm/collection_property.h"
#include "mvvm/data_model.h"
#include "mvvm/member_kinds.h"
#include "mvvm/member_references.h"

namespace brindle::mvvm {

class IDataModelBindable;

class MVVMExtensions {
  public:
    template <class T>
    requires std::is_arithmetic_v<T>
    static void Clamp(IDataModelProperty<T>& property, T min, T max) {
        // Checked before the property is touched, so a bad range changes nothing.
        if (max < min) throw std::invalid_argument("min greater than max");
        const T v = property.Value();
        // With the range 0 to 10, 12 becomes 10 and 7 is written back as 7. A floating-point NaN
        // fails both comparisons and stays NaN.
        property.SetValue(v < min ? min : (v > max ? max : v));
    }
    // A negative max throws, since it lies below the fixed lower bound.
    template <class T>
    requires std::is_arithmetic_v<T>
    static void Clamp0(IDataModelProperty<T>& property, T max) { Clamp(property, T(0), max); }
    template <class T>
    requires std::is_arithmetic_v<T>
    static void Clamp0(IDataModelProperty<T>& property) {
        // For finite values only the lower bound acts: -5 becomes 0. A floating-point Infinity
        // drops to the largest finite value.
        Clamp(property, T(0), std::numeric_limits<T>::max());
    }
    template <class T>
    requires std::is_arithmetic_v<T>
    static void Clamp01(IDataModelProperty<T>& property) { Clamp(property, T(0), T(1)); }

    // The property's component if it is a T.
    template <class T>
    static T* GetComponent(const Property<ComponentRef>& property) {
        // A reference without a member throws NullReferenceError in Value(); an empty component
        // handle or a component of another type gives null.
        return dynamic_cast<T*>(property.Value().get());
    }
    template <class T>
    static bool TryGetComponent(const Property<ComponentRef>& property, T*& component) {
        component = GetComponent<T>(property);
        return component != nullptr;
    }
    template <class T>
    static std::vector<T*> GetComponents(const CollectionProperty<ComponentRef>& collection) {
        std::vector<T*> out;
        // Empty entries and those of another type are dropped, so positions in the result need not
        // match the collection's.
        for (const ComponentRef& c : collection.Value())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The bindable as the component it is.
    static engine::Component* GetComponent(IDataModelBindable& bindable);

    static std::unique_ptr<DataModel::IMemberReference> GetReference(
        DataModelMemberReference& reference) {
        return std::make_unique<DataModel::DefualtReference>(&reference);
    }
    static std::unique_ptr<DataModel::IMemberReference> GetReference(IValueProvider& provider) {
        return std::make_unique<DataModel::ValueProviderReference>(provider);
    }
};

}  // namespace brindle::mvvm
