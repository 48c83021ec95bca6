#pragma once
// A field that holds either a constant or a model property. In property mode it reads, writes and
// observes through the property; in value mode it is a constant that cannot be observed.
#include <any>
#include <utility>

#include "mvvm/errors.h"
#include "mvvm/member_references.h"
#include "mvvm/value_provider_base.h"

namespace brindle::mvvm {

template <class T>
class ValueProvider : public virtual IDataModelProperty<T>, public IValueProvider {
  public:
    enum class Mode { Property = 0, Value = 1 };

    ValueProvider() = default;
    // A constant.
    ValueProvider(T value) : _mode(Mode::Value), _value(std::move(value)) {}
    static ValueProvider FromProperty(Property<T> property) {
        ValueProvider p;
        p._mode = Mode::Property;
        p._property = std::move(property);
        return p;
    }

    const T& Value() const override {
        switch (_mode) {
            case Mode::Value:
                return _value;
            case Mode::Property:
                return _property.Value();
        }
        throw NotSupportedError();
    }
    void SetValue(const T& value) override {
        switch (_mode) {
            case Mode::Value:
                _value = value;
                return;
            case Mode::Property:
                _property.SetValue(value);
                return;
        }
        throw NotSupportedError();
    }
    // Stores the constant only; in property mode the property is not written.
    void SetValueWithoutNotify(const T& value) override { _value = value; }
    const T& GetValue() const override { return Value(); }
    operator const T&() const { return Value(); }

    std::any ObjectValue() const override { return std::any(Value()); }
    void SetObjectValue(const std::any& value) override { SetValue(UnboxExact<T>(value)); }

    CallbackList<ValueChangedCallback<T>>& ValueChanged() override {
        return Observed().ValueChanged();
    }
    CallbackList<VoidValueChangedCallback>& VoidValueChanged() override {
        return Observed().VoidValueChanged();
    }
    void InvokeUpdate() override { Observed().InvokeUpdate(); }

    bool InPropertyMode() const override { return _mode == Mode::Property; }
    Property<void>* PropertyReference() override { return &_property; }

    Mode _mode = Mode::Property;
    Property<T> _property;
    T _value{};

  private:
    Property<T>& Observed() {
        if (_mode != Mode::Property) throw NotSupportedError();
        return _property;
    }
};

}  // namespace brindle::mvvm
