#pragma once
// Reusable tween descriptions as data assets: one tween, or a sequence of them.
#include <vector>

#include "engine/core/data_asset.h"
#include "tweening/inline_tween.h"
#include "tweening/loop_type.h"

namespace brindle::tweening {

class TweenObject : public engine::DataAsset {
  public:
    InlineTween _inlineTween = InlineTween::Default();
};

class TweenSequenceObject : public engine::DataAsset {
  public:
    SequenceMode _sequenceMode = SequenceMode::Sequential;
    std::vector<InlineTween> _inlineTweens = InlineTween::DefaultArray();
};

}  // namespace brindle::tweening
