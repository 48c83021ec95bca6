#pragma once
// A value with a switch, for settings that may be left off (an autosave interval, a hide key).
// Unlike std::optional the value is always there: it keeps what was authored even while off.
#include <utility>

namespace brindle {

template <class T>
class Optional {
  public:
    Optional() = default;
    explicit Optional(T value) : Enabled(true), Value(std::move(value)) {}

    template <class F>
    void IfEnabled(F&& action) const {
        if (Enabled) action(Value);
    }

    // The value whether or not it is enabled.
    operator const T&() const { return Value; }
    // Explicit so that arithmetic on an Optional<int> reads the value, not the switch.
    explicit operator bool() const { return Enabled; }

    bool operator==(const Optional&) const = default;

    // Stored fields, in this order. Data that never set `Enabled` leaves it off.
    bool Enabled = false;
    T Value{};
};

}  // namespace brindle
