#pragma once
// Property members: an observable value of one type. Writing a different value stores it, then
// notifies the untyped listeners, then the typed ones with (old, new); writing an equal value
// notifies nobody and costs one comparison.
#include <any>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "mvvm/data_model_member.h"
#include "mvvm/json_values.h"

namespace brindle::mvvm {

template <class T = void>
class DataModelProperty;

template <>
class DataModelProperty<void> : public DataModelMember, public virtual IDataModelProperty<void> {
  public:
    CallbackList<VoidValueChangedCallback>& VoidValueChanged() override {
        return _voidValueChanged;
    }
    // Whether the value type is one the save system can store.
    virtual bool ValueTypeIsValidForSaving() const = 0;
    void InvokeUpdate() override { _voidValueChanged.Invoke(); }
    // Collection members answer true (their references validate by another rule).
    virtual bool IsCollection() const { return false; }

  protected:
    CallbackList<VoidValueChangedCallback> _voidValueChanged;
};

template <class T>
class GenericDataModelProperty : public DataModelProperty<void> {
  public:
    // Value equality of T, shared by property and collection members.
    struct EqualityComparer {
        bool Equals(const T& x, const T& y) const { return ValueEquality<T>::Equals(x, y); }
        size_t GetHashCode(const T& v) const { return ValueEquality<T>::Hash(v); }
        static const EqualityComparer Default;
    };

    std::any ObjectValue() const override { return State(); }
    void SetObjectValue(const std::any& value) override { SetState(value); }
    bool SaveState() const override { return _saveState && ValueTypeIsValidForSaving(); }
    bool ValueTypeIsValidForSaving() const override { return kIsSaveableValue<T>; }
    ValueType GetGenericType() const override { return ValueType::Of<T>(); }

    // "If true this member will contribute to DataModel state whenever its GetState called."
    bool _saveState = false;
};

template <class T>
const typename GenericDataModelProperty<T>::EqualityComparer
    GenericDataModelProperty<T>::EqualityComparer::Default{};

template <class T>
class DataModelProperty : public GenericDataModelProperty<T>, public virtual IDataModelProperty<T> {
  public:
    using EqualityComparer = typename GenericDataModelProperty<T>::EqualityComparer;

    std::any State() const override { return std::any(_value); }
    // The untyped value must hold exactly T (a 64-bit integer is not an IntProperty's value), and a
    // number must lie in the saved range: a state outside it is damaged, an InvalidCastError.
    void SetState(const std::any& state) override {
        const T value = UnboxExact<T>(state);
        if constexpr (kHasSavedRange) {
            bool inside = value >= _savedMin && value <= _savedMax;
            if constexpr (std::is_floating_point_v<T>) inside = inside && std::isfinite(value);
            if (!inside)
                throw InvalidCastError("the value " + std::to_string(value) + " lies outside " +
                                       std::to_string(_savedMin) + " .. " +
                                       std::to_string(_savedMax));
        }
        SetValue(value);
    }
    std::any DefaultState() const override { return std::any(_defaultValue); }
    std::any StateFromJson(const engine::Json& json) const override {
        if constexpr (kIsSaveableValue<T>)
            return std::any(JsonToValue<T>(json));
        else
            return DataModelMember::StateFromJson(json);
    }

    // The value operations are final: a reference that has cast its member calls them directly.
    const T& Value() const final { return _value; }
    void SetValue(const T& value) final {
        if (EqualityComparer::Default.Equals(value, _value)) return;
        T oldValue = std::move(_value);
        _value = value;
        InvokeUpdate(oldValue);
    }
    void SetValueWithoutNotify(const T& value) final { _value = value; }
    const T& GetValue() const final { return _value; }
    CallbackList<ValueChangedCallback<T>>& ValueChanged() final { return _valueChanged; }

    // Old and new are both the current value. The old value is a copy: an untyped listener may
    // write the property before the typed ones run.
    void InvokeUpdate() override {
        const T current = _value;
        InvokeUpdate(current);
    }

    // "Default value is used whenever SetState called, and if data for this member is abscent."
    T _value{};
    T _defaultValue{};

    // Numbers only: the range a saved state must lie in (the whole type, and for floating point
    // values only finite ones, unless content narrows it). Counters set it so that a damaged
    // file cannot hand the game a count it would overflow.
    static constexpr bool kHasSavedRange = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
    struct NoRange {};
    using RangeValue = std::conditional_t<kHasSavedRange, T, NoRange>;
    RangeValue _savedMin = LowestOf();
    RangeValue _savedMax = HighestOf();

  protected:
    static constexpr RangeValue LowestOf() {
        if constexpr (kHasSavedRange)
            return std::numeric_limits<T>::lowest();
        else
            return {};
    }
    static constexpr RangeValue HighestOf() {
        if constexpr (kHasSavedRange)
            return std::numeric_limits<T>::max();
        else
            return {};
    }

    void InvokeUpdate(const T& oldValue) {
        this->_voidValueChanged.Invoke();
        // The typed listeners get the value as it is now, after the untyped ones ran (one of them
        // may have written again); every one of them sees that same value.
        if constexpr (std::is_scalar_v<T>) {
            const T now = _value;
            _valueChanged.Invoke(oldValue, now);
        } else {
            if (_valueChanged.Empty()) return;
            const T now = _value;
            _valueChanged.Invoke(oldValue, now);
        }
    }

    CallbackList<ValueChangedCallback<T>> _valueChanged;
};

}  // namespace brindle::mvvm
