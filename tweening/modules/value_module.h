#pragma once
// A module over any value type: reads the start value through a getter when it is added to a
// tween and writes lerp(start, end, progress) through a setter on every update.
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "tweening/tween_module.h"

namespace brindle::tweening {

template <class T>
class ValueModule final : public TweenModule<ValueModule<T>> {
    static constexpr size_t kDirectBytes = 8;
    template <class F>
    static constexpr bool DirectCallable =
        std::is_trivially_copyable_v<F>&& std::is_trivially_destructible_v<F> &&
        sizeof(F) <= kDirectBytes && alignof(F) <= alignof(void*);
    template <class G, class S, class L>
    static constexpr bool DirectForm =
        DirectCallable<S>&& DirectCallable<L>&& std::is_invocable_r_v<T, G&>&& std::is_invocable_v<
            const S&, const T&>&& std::is_invocable_r_v<T, const L&, const T&, const T&, float>;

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
        m->direct_ = nullptr;
        return m;
    }
    // The same from small stateless-to-call callables (lambdas capturing a pointer or nothing,
    // plain functions): besides the delegates, the module keeps copies of the setter and the
    // lerper next to its values and calls both through one direct step, so that an update reads
    // one cache line of the module and makes one indirect call instead of two.
    template <class G, class S, class L, std::enable_if_t<DirectForm<G, S, L>, int> = 0>
    static ValueModule* Get(G getter, S setter, L lerper, T toValue) {
        ValueModule* m = Get(ValueGetter(std::move(getter)), ValueSetter(setter),
                             ValueLerper(lerper), std::move(toValue));
        ::new (static_cast<void*>(m->directSetter_)) S(setter);
        ::new (static_cast<void*>(m->directLerper_)) L(lerper);
        m->direct_ = &Direct<S, L>;
        return m;
    }

    bool RelativeValues() const override { return false; }
    int HotCacheLines() const override {
        const auto* end = directLerper_ + kDirectBytes;
        return end - reinterpret_cast<const unsigned char*>(this) <= 64 ? 1 : 2;
    }
    void OnUpdate(float p) override {
        if (direct_)
            direct_(*this, p);
        else
            _setter(_lerper(_fromValue, _toValue, p));
    }
    void CopyValuesTo(ValueModule& to) const override {
        to._getter = _getter;
        to._setter = _setter;
        to._lerper = _lerper;
        to._value = _value;
        // The direct copies are of the same callables as the delegates just copied.
        to.direct_ = direct_;
        std::memcpy(to.directSetter_, directSetter_, sizeof directSetter_);
        std::memcpy(to.directLerper_, directLerper_, sizeof directLerper_);
    }

    const T& fromValue() const { return _fromValue; }
    const T& toValue() const { return _toValue; }

  protected:
    void Activate() override {
        _fromValue = _getter();
        _toValue = _value;
    }

  private:
    template <class S, class L>
    static void Direct(ValueModule& m, float p) {
        const S& setter = *std::launder(reinterpret_cast<const S*>(m.directSetter_));
        const L& lerper = *std::launder(reinterpret_cast<const L*>(m.directLerper_));
        setter(lerper(m._fromValue, m._toValue, p));
    }

    // What every update reads, next to the base's fields; the delegates and the authored end
    // value after them.
    T _fromValue{};
    T _toValue{};
    void (*direct_)(ValueModule&, float) = nullptr;
    alignas(void*) unsigned char directSetter_[kDirectBytes] = {};
    alignas(void*) unsigned char directLerper_[kDirectBytes] = {};
    ValueLerper _lerper;
    ValueSetter _setter;
    ValueGetter _getter;
    T _value{};
};

}  // namespace brindle::tweening
