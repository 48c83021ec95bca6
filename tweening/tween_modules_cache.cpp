/*
 * Prepares module templates once per description and turns them into a tween on every play. Init
 * copies each authored module and looks up its registered type and bound fields; CreateTween then
 * takes a pooled copy of each template, writes the blackboard values into it and adds it to the
 * new tween. The blackboard step has to come before AddModule, because adding a module captures
 * its start values.
 */
#include "tweening/tween_modules_cache.h"

#include <typeindex>

#include "engine/core/type_registry.h"
#include "tweening/tween.h"
#include "tweening/tween_object.h"

namespace brindle::tweening {

TweenModulesCache::TweenModulesCache(const TweenObject* tweenObject) {
    if (tweenObject) Init(tweenObject->_inlineTween);
}

TweenModulesCache::TweenModulesCache(const InlineTween& inlineTween) {
    Init(inlineTween);
}

void TweenModulesCache::Init(const InlineTween& inlineTween) {
    _usages.clear();
    engine::TypeRegistry& reg = engine::TypeRegistry::Instance();
    for (const auto& templ : inlineTween.Modules()) {
        // An empty slot of an authored module list adds nothing.
        if (!templ) continue;
        ModuleUsage u;
        u.module = std::shared_ptr<const ITweenModule>(templ->Copy());
        // typeid on the dereferenced pointer gives the concrete module type, not the interface, so
        // the bound fields belong to the real class.
        u.type = reg.Find(std::type_index(typeid(*templ)));
        if (u.type) u.blackboardUsages = Blackboard::GetUsages(*u.type);
        _usages.push_back(std::move(u));
    }
}

TweenHandle TweenModulesCache::CreateTween(const BaseTweenData& data,
                                           const Blackboard& blackboard) const {
    TweenHandle handle = Tween::Create(data);
    for (const ModuleUsage& u : _usages) {
        ITweenModule* module = u.module->CopyPooled();
        try {
            if (u.type) {
                // A dynamic_cast to void* yields the address of the most derived object, matching
                // the concrete type that the field usages were collected for.
                void* instance = dynamic_cast<void*>(module);
                for (const BlackboardUsage& b : u.blackboardUsages)
                    blackboard.Apply(b, *u.type, instance);
            }
        } catch (...) {
            // The tween does not hold this module yet, so it has to go back to its pool here
            // before the error travels on.
            module->Dispose();
            throw;
        }
        handle.AddModule(module);
    }
    return handle;
}

std::vector<TweenModulesCache> TweenModulesCache::FromSequence(
    const std::vector<const TweenObject*>& tweenObjects) {
    std::vector<TweenModulesCache> out;
    out.reserve(tweenObjects.size());
    // A null object still adds an empty cache, which keeps index i of the result paired with index
    // i of the input.
    for (const TweenObject* o : tweenObjects) out.emplace_back(o);
    return out;
}

std::vector<TweenModulesCache> TweenModulesCache::FromSequence(
    const std::vector<InlineTween>& tweens) {
    std::vector<TweenModulesCache> out;
    out.reserve(tweens.size());
    for (const InlineTween& t : tweens) out.emplace_back(t);
    return out;
}

}  // namespace brindle::tweening
