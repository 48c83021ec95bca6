#pragma once
// What a runner prepares once from a tween description: a copy of each module template with the
// bound fields of its type, so that every play builds a tween of pooled module copies bound to
// the runner's blackboard without looking anything up by name.
#include <memory>
#include <vector>

#include "tweening/base_tween_data.h"
#include "tweening/blackboard.h"
#include "tweening/inline_tween.h"
#include "tweening/tween_handle.h"

namespace engine {
class TypeInfo;
}

namespace brindle::tweening {

class TweenObject;

class TweenModulesCache {
  public:
    struct ModuleUsage {
        std::shared_ptr<const ITweenModule> module;  // the template (a copy of the authored one)
        const engine::TypeInfo* type = nullptr;      // null for an unregistered module type
        std::vector<BlackboardUsage> blackboardUsages;
    };

    TweenModulesCache() = default;
    // No usages when the object is missing.
    explicit TweenModulesCache(const TweenObject* tweenObject);
    explicit TweenModulesCache(const InlineTween& inlineTween);

    // A new, unpushed tween of `data` with a pooled copy of every template, its bound fields set
    // from `blackboard` (whether or not the editor shows them). Throws when a module cannot be
    // activated (its target missing); the tween is released then.
    TweenHandle CreateTween(const BaseTweenData& data, const Blackboard& blackboard) const;

    // One cache per description, disabled ones included.
    static std::vector<TweenModulesCache> FromSequence(
        const std::vector<const TweenObject*>& tweenObjects);
    static std::vector<TweenModulesCache> FromSequence(const std::vector<InlineTween>& tweens);

    const std::vector<ModuleUsage>& usages() const { return _usages; }

  private:
    void Init(const InlineTween& inlineTween);
    std::vector<ModuleUsage> _usages;
};

}  // namespace brindle::tweening
