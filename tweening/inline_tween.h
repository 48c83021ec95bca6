#pragma once
// The authored description of one tween: its timing and its module templates. Templates are held
// by their concrete type (in files: {"type": "<module type>", "fields": {...}}); they are never
// added to tweens themselves, runners copy them into pooled instances.
#include <memory>
#include <vector>

#include "tweening/base_tween_data.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

struct InlineTween {
    bool _enabledInSequence = true;  // takes part when it is one of several in a sequence
    BaseTweenData _baseData = BaseTweenData::Default();
    std::vector<std::unique_ptr<ITweenModule>> _tweenModules;

    // Enabled, default timing, no modules.
    InlineTween() = default;
    // Disabled, no modules.
    explicit InlineTween(const BaseTweenData& baseData);
    // Faithful copies (every field, modules copied one by one), as field copies of assets need.
    InlineTween(const InlineTween& other);
    InlineTween& operator=(const InlineTween& other);
    InlineTween(InlineTween&&) = default;
    InlineTween& operator=(InlineTween&&) = default;

    // A copy of `source` that takes part in sequences whatever the source's flag.
    static InlineTween EnabledCopyOf(const InlineTween& source);

    static InlineTween Default() { return InlineTween(); }
    static std::vector<InlineTween> DefaultArray() {
        std::vector<InlineTween> a;
        a.emplace_back();
        return a;
    }

    const BaseTweenData& BaseData() const { return _baseData; }
    const std::vector<std::unique_ptr<ITweenModule>>& Modules() const { return _tweenModules; }

    // Copies of the descriptions that take part in a sequence.
    static std::vector<InlineTween> GetEnabled(const std::vector<InlineTween>& tweens);
};

}  // namespace brindle::tweening
