/*
 * Three kinds of source sit side by side, a list of tween objects, one sequence object and a list
 * of inline tweens, with a tag naming one of them. The setters just store their argument, so
 * changing the tag neither clears the other sources nor touches the sequence handle already held.
 * That handle lives here by value and is lent out by reference, while ConstructTween gives its
 * caller a separately owned one.
 */
#pragma once
// Plays several tween descriptions as one sequence (one after another, or side by side).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "tweening/inline_tween.h"
#include "tweening/loop_type.h"
#include "tweening/tween_modules_cache.h"
#include "tweening/tween_object.h"
#include "tweening/tween_runner_base.h"
#include "tweening/tween_sequence.h"

namespace brindle::tweening {

class TweenSequenceRunner : public TweenRunnerBase {
  public:
    enum class TweenSourceType : int32_t { TweenObjects = 0, SequenceObject = 1, InlineTween = 2 };

    TweenSourceType _tweenSourceType = TweenSourceType::TweenObjects;
    engine::Ref<TweenSequenceObject> _tweenSequenceObject;
    std::vector<engine::Ref<TweenObject>> _tweenObjects;
    std::vector<InlineTween> _inlineTweens = InlineTween::DefaultArray();
    SequenceMode _sequenceMode = SequenceMode::Parallel;

    TweenSourceType SourceType() const { return _tweenSourceType; }
    void set_SourceType(TweenSourceType t) { _tweenSourceType = t; }
    // Hands out the list itself, not a copy, so a caller's edits change the runner.
    std::vector<engine::Ref<TweenObject>>& TweenObjects() { return _tweenObjects; }
    TweenSequenceObject* tweenSequenceObject() const { return _tweenSequenceObject.get(); }
    void set_tweenSequenceObject(TweenSequenceObject* o) { _tweenSequenceObject = o; }
    SequenceMode sequenceMode() const { return _sequenceMode; }
    void set_sequenceMode(SequenceMode m) { _sequenceMode = m; }

    void Init() override;
    std::unique_ptr<ITweenHandle> ConstructTween() override;
    ITweenHandle& GetHandle() override { return _tweenSequenceHandle; }
    const TweenSequenceHandle& sequenceHandle() const { return _tweenSequenceHandle; }

  protected:
    void Run_Internal() override;

  private:
    TweenSequenceHandle Build();

    // Starts as the empty handle, so GetHandle has an object to refer to before a sequence is
    // built.
    TweenSequenceHandle _tweenSequenceHandle = TweenSequenceHandle::Empty();
    std::vector<TweenModulesCache> _tweenModuelsCache;
};

}  // namespace brindle::tweening
