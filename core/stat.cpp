/*
 * Computes a number from a base value and a list of modifiers, and caches it. Each mutator edits
 * the list, sets the dirty flag and then calls Changed, which reads Value and so recalculates
 * before the listeners run. A direct write to baseValue is noticed by comparison on the next read.
 */
#include "core/stat.h"

#include <algorithm>
#include <cmath>

namespace brindle {

float Stat::Value() {
    if (_isDirty || baseValue != _lastBaseValue) {
        _lastBaseValue = baseValue;
        _value = CalculateFinalValue();
        _isDirty = false;
    }
    return _value;
}

StatModifier Stat::AddModifier(const StatModifier& mod) {
    _isDirty = true;
    _statModifiers.push_back(mod);
    Changed();
    return mod;
}

bool Stat::RemoveModifier(const StatModifier& mod) {
    // Equality covers value, type, order and source, so the copy returned by AddModifier finds its
    // entry.
    auto it = std::find(_statModifiers.begin(), _statModifiers.end(), mod);
    if (it == _statModifiers.end()) return false;
    _statModifiers.erase(it);
    _isDirty = true;
    Changed();
    return true;
}

bool Stat::RemoveAllModifiers() {
    if (_statModifiers.empty()) return false;
    _statModifiers.clear();
    _isDirty = true;
    Changed();
    return true;
}

bool Stat::RemoveAllModifiersFromSource(const void* source) {
    const auto removed = std::erase_if(
        _statModifiers, [source](const StatModifier& m) { return m.source() == source; });
    if (removed == 0) return false;
    _isDirty = true;
    Changed();
    return true;
}

int Stat::CompareModifierOrder(const StatModifier& a, const StatModifier& b) const {
    if (a.order() < b.order()) return -1;
    if (a.order() > b.order()) return 1;
    return 0;
}

// Sorts the stored list itself, so after a read StatModifiers() shows the order of application.
// Example: base 10 with Flat 5, PercentAdd 0.1 and 0.2, then PercentMult 0.5 gives 15, then 15 *
// 1.3 = 19.5, then 29.25.
float Stat::CalculateFinalValue() {
    // Insertion sort: stable, so modifiers of equal order keep the order they were added in and
    // the value never depends on the sort; in place, so reading a value allocates nothing.
    for (size_t i = 1; i < _statModifiers.size(); ++i)
        for (size_t j = i;
             j > 0 && CompareModifierOrder(_statModifiers[j - 1], _statModifiers[j]) > 0; --j)
            std::swap(_statModifiers[j - 1], _statModifiers[j]);

    float v = baseValue;
    float sumPercentAdd = 0;
    for (size_t i = 0; i < _statModifiers.size(); ++i) {
        const StatModifier& mod = _statModifiers[i];
        switch (mod.type()) {
            case StatModifier::Type::Flat:
                v += mod.value();
                break;
            case StatModifier::Type::PercentAdd:
                sumPercentAdd += mod.value();
                // Only neighbouring PercentAdd entries are summed, and the last of a run applies
                // the sum. A custom order that puts another type between 0.1 and 0.2 splits the
                // run, giving 1.1 * 1.2 = 1.32 instead of 1.3.
                if (i + 1 >= _statModifiers.size() ||
                    _statModifiers[i + 1].type() != StatModifier::Type::PercentAdd) {
                    v *= 1 + sumPercentAdd;
                    sumPercentAdd = 0;
                }
                break;
            case StatModifier::Type::PercentMult:
                v *= 1 + mod.value();
                break;
        }
    }
    // Four decimals, ties to even (the default rounding mode).
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * 10000.0) / 10000.0);
}

void Stat::Changed() {
    onValueChanged.Invoke(Value());
}

}  // namespace brindle
