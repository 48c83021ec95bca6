/*
 * Holds a value and tells two listener lists when it changes: the untyped one first, then the
 * typed one with the old and new values. The value is stored before either list runs, so a
 * listener that reads the property sees the new one. SetObjectValue goes through SetValue and
 * follows the same rules, while SetValueWithoutNotify only stores.
 */
#pragma once
// An observable value owned by an ordinary object, outside any data model, with the notification
// rules of a property member.
#include <any>
#include <utility>

#include "mvvm/member_interfaces.h"

namespace brindle::mvvm {

template <class T>
class LocalProperty : public virtual IDataModelProperty<T> {
  public:
    LocalProperty() = default;
    // Stored without notification.
    explicit LocalProperty(T value) : _value(std::move(value)) {}
    template <class F>
    requires std::is_invocable_v<F&, ParamOf<T>, ParamOf<T>>
    explicit LocalProperty(F&& firstListener) { _valueChanged.Add(std::forward<F>(firstListener)); }

    const T& Value() const override { return _value; }
    void SetValue(const T& value) override {
        if (ValueEquality<T>::Equals(value, _value)) return;
        T oldValue = std::move(_value);
        _value = value;
        Notify(oldValue);
    }
    void SetValueWithoutNotify(const T& value) override { _value = value; }
    const T& GetValue() const override { return _value; }
    operator const T&() const { return _value; }

    std::any ObjectValue() const override { return std::any(_value); }
    void SetObjectValue(const std::any& value) override { SetValue(UnboxExact<T>(value)); }

    void InvokeUpdate() override {
        // The copy keeps the reported old value fixed even if a listener writes to the property.
        const T current = _value;
        Notify(current);
    }
    CallbackList<ValueChangedCallback<T>>& ValueChanged() override { return _valueChanged; }
    CallbackList<VoidValueChangedCallback>& VoidValueChanged() override {
        return _voidValueChanged;
    }

  private:
    void Notify(const T& oldValue) {
        _voidValueChanged.Invoke();
        // Read after the untyped listeners, which may have set the value again: on a change from 1
        // to 2, if one of them sets 3, the nested round reports (2, 3) and this one then reports
        // (1, 3).
        const T now = _value;
        _valueChanged.Invoke(oldValue, now);
    }

    CallbackList<ValueChangedCallback<T>> _valueChanged;
    CallbackList<VoidValueChangedCallback> _voidValueChanged;
    T _value{};
};

}  // namespace brindle::mvvm
