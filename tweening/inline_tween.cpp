/*
 * Copies authored tween descriptions deeply, so that no two descriptions share a module template,
 * and filters out those disabled for sequences.
 */
#include "tweening/inline_tween.h"

namespace brindle::tweening {

InlineTween::InlineTween(const BaseTweenData& baseData)
    : _enabledInSequence(false), _baseData(baseData) {}

InlineTween::InlineTween(const InlineTween& other)
    : _enabledInSequence(other._enabledInSequence), _baseData(other._baseData) {
    _tweenModules.reserve(other._tweenModules.size());
    // Empty slots are kept as null, so module positions match the source.
    for (const auto& m : other._tweenModules) _tweenModules.push_back(m ? m->Copy() : nullptr);
}

InlineTween& InlineTween::operator=(const InlineTween& other) {
    // The copy is completed before the move, so a throwing module copy leaves this object
    // unchanged.
    if (this != &other) *this = InlineTween(other);
    return *this;
}

InlineTween InlineTween::EnabledCopyOf(const InlineTween& source) {
    InlineTween copy(source);
    copy._enabledInSequence = true;
    return copy;
}

std::vector<InlineTween> InlineTween::GetEnabled(const std::vector<InlineTween>& tweens) {
    std::vector<InlineTween> out;
    for (const InlineTween& t : tweens)
        if (t._enabledInSequence) out.push_back(t);
    return out;
}

}  // namespace brindle::tweening
