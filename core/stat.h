#pragma once
// A numeric attribute (a speed, a strength, an income) with a base value and modifiers from several
// sources. The final value applies flat additions, then summed percentages, then multiplied
// percentages, each in its modifier's order (equal orders keep the order they were added in), and
// is rounded to 4 decimal places. It is computed when read and kept until the base value or the
// modifiers change; adding or removing modifiers tells the listeners the new final value.
#include <vector>

#include "engine/core/callback_list.h"

namespace brindle {

class StatModifier {
  public:
    enum class Type : int { Flat = 100, PercentAdd = 200, PercentMult = 300 };

    StatModifier(float value, Type type) : StatModifier(value, type, static_cast<int>(type)) {}
    StatModifier(float value, Type type, int order) : StatModifier(value, type, order, nullptr) {}
    StatModifier(float value, Type type, const void* source)
        : StatModifier(value, type, static_cast<int>(type), source) {}
    StatModifier(float value, Type type, int order, const void* source)
        : value_(value), type_(type), order_(order), source_(source) {}

    float value() const { return value_; }
    Type type() const { return type_; }
    int order() const { return order_; }
    // Who added the modifier (any object, or none).
    const void* source() const { return source_; }

    bool operator==(const StatModifier&) const = default;

  private:
    float value_;
    Type type_;
    int order_;
    const void* source_;
};

class Stat {
  public:
    Stat() = default;
    explicit Stat(float base, std::vector<StatModifier> initialModifiers = {})
        : baseValue(base), _statModifiers(std::move(initialModifiers)) {}
    virtual ~Stat() = default;
    Stat(const Stat&) = delete;
    Stat& operator=(const Stat&) = delete;

    virtual float Value();
    operator float() { return Value(); }
    const std::vector<StatModifier>& StatModifiers() const { return _statModifiers; }

    virtual StatModifier AddModifier(const StatModifier& mod);
    // Removes the first equal modifier; false when there is none.
    virtual bool RemoveModifier(const StatModifier& mod);
    virtual bool RemoveAllModifiers();
    // Removes every modifier added by `source`; false when it had added none.
    virtual bool RemoveAllModifiersFromSource(const void* source);

    // Listeners get the new final value after every change of the modifiers. Changing
    // `baseValue` directly notifies nobody.
    engine::CallbackList<void(float)> onValueChanged;
    float baseValue = 0;

  protected:
    virtual int CompareModifierOrder(const StatModifier& a, const StatModifier& b) const;
    virtual float CalculateFinalValue();

  private:
    void Changed();

    float _value = 0;
    bool _isDirty = true;
    float _lastBaseValue = 0;
    std::vector<StatModifier> _statModifiers;
};

}  // namespace brindle
