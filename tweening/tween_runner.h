/*
 * Holds the authored settings of a single-tween runner next to its run-time state, the module
 * cache and the newest handle. Modules are copied into the cache by Init, while timing is read at
 * each play, so edits to the two take effect at different moments. The setters only store their
 * value and do not rebuild the cache.
 */
#pragma once
// Plays one tween described inline or by a tween object.
#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "tweening/base_tween_data.h"
#include "tweening/inline_tween.h"
#include "tweening/tween_handle.h"
#include "tweening/tween_modules_cache.h"
#include "tweening/tween_object.h"
#include "tweening/tween_runner_base.h"

namespace brindle::tweening {

// After changing the source, the tween object or the inline modules, call Init again so that the
// cached templates match the settings.
class TweenRunner : public TweenRunnerBase {
  public:
    // The numeric values are fixed explicitly; keep them when adding sources, since stored
    // integers would otherwise change meaning.
    enum class TweenSourceType : int32_t { TweenObject = 0, InlineTween = 1 };

    TweenSourceType _tweenSource = TweenSourceType::TweenObject;
    engine::Ref<TweenObject> _tweenObject;
    InlineTween _inlineTween = InlineTween::Default();
    // Used instead of the tween object's timing when set.
    bool _overrideBaseData = false;
    BaseTweenData _baseData = BaseTweenData::Default();

    TweenSourceType SourceType() const { return _tweenSource; }
    void set_SourceType(TweenSourceType t) { _tweenSource = t; }
    TweenObject* tweenObject() const { return _tweenObject.get(); }
    void set_tweenObject(TweenObject* o) { _tweenObject = o; }
    bool OverrideBaseData() const { return _overrideBaseData; }
    void set_OverrideBaseData(bool on) { _overrideBaseData = on; }
    // Returns a mutable reference whose changes apply from the next play, and only for the
    // TweenObject source with the override flag set.
    BaseTweenData& OverridedBaseData() { return _baseData; }
    BaseTweenData& InlineBaseData() { return _inlineTween._baseData; }
    TweenCallback& TweenNewLoopStarted() { return _newLoopCallback; }

    void Init() override;
    std::unique_ptr<ITweenHandle> ConstructTween() override;
    // The same member is reassigned on every run, so a reference kept by a caller follows the
    // newest tween.
    ITweenHandle& GetHandle() override { return _tweenHandle; }
    const TweenHandle& tweenHandle() const { return _tweenHandle; }

  protected:
    void Run_Internal() override;

  private:
    TweenHandle Build();

    TweenCallback _newLoopCallback;
    TweenHandle _tweenHandle = TweenHandle::Empty();
    // Filled by Init; until then it has no usages and would give a tween without modules.
    TweenModulesCache _tweenModulesCache;
};

}  // namespace brindle::tweening
