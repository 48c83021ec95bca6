#pragma once
// What binding needs to know of a value provider: whether it reads a model property, and which.

namespace brindle::mvvm {

template <class T>
class Property;

class IValueProvider {
  public:
    virtual ~IValueProvider() = default;
    virtual bool InPropertyMode() const = 0;
    // The provider's property reference, untyped.
    virtual Property<void>* PropertyReference() = 0;
};

}  // namespace brindle::mvvm
