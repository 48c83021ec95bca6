#pragma once
// The camera brain sits on the real camera: each frame, after the scene has moved, it makes the
// highest-priority virtual camera live and moves the real camera (its transform and, when it has
// one, its Camera's field of view) to that camera's pose, blending over a set time when the live
// camera changes. A change during a blend blends on from where the camera is at that moment.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/object.h"
#include "packages/virtual_camera.h"

namespace engine::packages {

enum class BlendStyle : int32_t {
    Cut = 0,
    EaseInOut = 1,  // slow, fast, slow (a smooth step)
    EaseIn = 2,
    EaseOut = 3,
    Linear = 4,
    Custom = 5,  // `_customBlendCurve` over 0..1
};

class CameraBrain : public Component {
  public:
    // After every other late update: followed objects have moved by then.
    static constexpr int kExecutionOrder = 1000;

    BlendStyle _defaultBlendStyle = BlendStyle::EaseInOut;
    float _defaultBlendTime = 2;  // seconds
    AnimationCurve _customBlendCurve = AnimationCurve::Linear(0, 0, 1, 1);
    bool _ignoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
    bool IsBlending() const { return blending_; }
    // 0..1 through the current blend (1 when not blending).
    float BlendProgress() const;
    // The pose last written to the real camera.
    const CameraPose& pose() const { return output_; }

    // One brain step of `deltaTime` seconds; LateUpdate calls it with the frame's step.
    void UpdateBrain(float deltaTime);

    void LateUpdate() override;
    void OnEnable() override;

  private:
    float BlendWeight(float t) const;
    void Apply(const CameraPose& pose);

    Ref<VirtualCamera> active_;
    Ref<VirtualCamera> blendFrom_;  // live outgoing camera, or none: then `frozenFrom_`
    CameraPose frozenFrom_;
    CameraPose output_;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    bool blending_ = false;
    bool hasOutput_ = false;
};

}  // namespace engine::packages
