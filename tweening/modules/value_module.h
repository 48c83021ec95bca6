#pragma once
// A module over any value type: reads the start value through a getter when it is added to a
// tween and writes lerp(start, end, progress) through a setter on every update.
#include <functional>
#include <utility>

#include "tweening/tween_module.h"

namespace brindle::tweening {

template <class T>
class ValueModule final : public TweenModule<ValueModule<T>> {
  public:
    using ValueGetter = std::function<T()>;
    using ValueSetter = std::function<void(const T& value)>;
    using ValueLerper = std::function<T(const T& from, const T& to, float time)>;

    static ValueModule* Get(ValueGetter getter, ValueSetter setter, ValueLerper lerper, T toValue) {
        ValueModule* m = TweenModule<ValueModule<T>>::GetInstance();
        m->_getter = std::move(getter);
        m->_setter = std::move(setter);
        m->_lerper = std::move(lerper);
        m->_value = std::move(toValue);
        return m;
    }

    bool RelativeValues() const override { return false; }
    void OnUpdate(float p) override { _setter(_lerper(_fromValue, _toValue, p)); }
    void CopyValuesTo(ValueModule& to) const override {
        to._getter = _getter;
        to._setter = _setter;
        to._lerper = _lerper;
        to._value = _value;
    }

    const T& fromValue() const { return _fromValue; }
    const T& toValue() const { return _toValue; }

  protected:
    void Activate() override {
        _fromValue = _getter();
        _toValue = _value;
    }

  private:
    // What every update reads first, next to the base's fields; the getter and the authored end
    // value are only read at activation.
    T _fromValue{};
    T _toValue{};
    ValueLerper _lerper;
    ValueSetter _setter;
    ValueGetter _getter;
    T _value{};
};

}  // namespace brindle::tweening
