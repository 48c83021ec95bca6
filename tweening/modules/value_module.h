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
        m->laneKind_ = 0;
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
        m->laneKind_ = LaneKind<S, L>();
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
        // An empty delegate (the pool's defaults) is cleared, not copied: a released module
        // is reset at the cost of three tests.
        auto copy = [](const auto& from, auto& into) {
            if (from)
                into = from;
            else
                into = nullptr;
        };
        copy(_getter, to._getter);
        copy(_setter, to._setter);
        copy(_lerper, to._lerper);
        to._value = _value;
        // The direct copies are of the same callables as the delegates just copied.
        to.direct_ = direct_;
        to.laneKind_ = laneKind_;
        std::memcpy(to.directSetter_, directSetter_, sizeof directSetter_);
        std::memcpy(to.directLerper_, directLerper_, sizeof directLerper_);
    }

    uint32_t LaneForm(TweenLane::Payload& payload) const override {
        if (!direct_ || !laneKind_) return 0;
        std::memcpy(payload.bytes, &_fromValue, sizeof(T));
        std::memcpy(payload.bytes + sizeof(T), &_toValue, sizeof(T));
        std::memcpy(payload.bytes + kLaneSetterAt, directSetter_, kDirectBytes);
        return laneKind_;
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

    // In a lane entry: the start and end values, then the setter's bytes. A lerper with state
    // does not fit; a stateless one is made anew (an empty callable has nothing to copy).
    static constexpr size_t kLaneSetterAt = 8;
    template <class S, class L>
    static uint32_t LaneKind() {
        if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) * 2 <= kLaneSetterAt &&
                      kLaneSetterAt + kDirectBytes <= TweenLane::kPayloadBytes &&
                      std::is_empty_v<L> && std::is_default_constructible_v<L>) {
            static const uint32_t kind = TweenLane::RegisterKind(&LaneBatch<S, L>);
            return kind;
        } else {
            return 0;
        }
    }
    template <class S, class L>
    static TweenLane::RunEnd LaneBatch(TweenLane& lane, int from, uint32_t code,
                                       TweenLane::RunContext& ctx) {
        return TweenLane::RunOf(
            lane, from, code, ctx, [](const TweenLane::Payload& p, float progress) {
                T a, b;
                std::memcpy(&a, p.bytes, sizeof(T));
                std::memcpy(&b, p.bytes + sizeof(T), sizeof(T));
                const S& setter =
                    *std::launder(reinterpret_cast<const S*>(p.bytes + kLaneSetterAt));
                setter(L{}(a, b, progress));
            });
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
    uint32_t laneKind_ = 0;  // the lane kind of the direct form, or 0
};

}  // namespace brindle::tweening
