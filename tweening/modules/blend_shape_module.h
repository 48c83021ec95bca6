/*
 * Reads the current weight when activated, then writes an interpolated weight on every update.
 * Activate has to run before OnUpdate, since it captures the start value that the interpolation
 * begins from.
 */
#pragma once
// Moves one blend-shape weight of a skinned mesh to a value in 0..100.
#include <algorithm>

#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "tweening/modules/module_util.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

class BlendShapeModule final : public TweenModule<BlendShapeModule> {
  public:
    static BlendShapeModule* Get(engine::SkinnedMeshRenderer* renderer, int shapeIndex,
                                 float targetValue) {
        BlendShapeModule* m = GetInstance();
        m->_target = renderer;
        m->_shapeIndex = shapeIndex;
        // A requested target of 130 is stored as 100.
        m->_targetValue = std::clamp(targetValue, 0.0f, 100.0f);
        return m;
    }
    bool RelativeValues() const override { return false; }
    // Overshooting easings are clamped here: a weight never passes its target.
    void OnUpdate(float p) override {
        // From a start of 20 to a target of 80, p = 0.5 writes 50, and p = 1.2 still writes 80.
        RequireTarget(_target.get(), "BlendShapeModule", "skinned mesh")
            ->SetBlendShapeWeight(_shapeIndex, _startValue + std::clamp(p, 0.0f, 1.0f) *
                                                                 (_targetValue - _startValue));
    }
    // The start value is not copied, because each instance captures its own in Activate.
    void CopyValuesTo(BlendShapeModule& to) const override {
        to._target = _target;
        to._shapeIndex = _shapeIndex;
        to._targetValue = _targetValue;
    }

    int _shapeIndex = 0;
    float _targetValue = 0;
    engine::Ref<engine::SkinnedMeshRenderer> _target;

  protected:
    void Activate() override {
        _startValue = RequireTarget(_target.get(), "BlendShapeModule", "skinned mesh")
                          ->GetBlendShapeWeight(_shapeIndex);
    }

  private:
    float _startValue = 0;
};

}  // namespace brindle::tweening
