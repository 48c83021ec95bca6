/*
 * Drives the object's transform and field of view from the highest virtual camera, cutting or
 * blending when that camera changes. UpdateBrain picks the target, starts a blend if needed and
 * mixes a start pose with the target's current pose. Apply writes the result and remembers it, so
 * an interrupted blend can continue from the last pose shown.
 */
#include "packages/camera_brain.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine::packages {

namespace {

CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
    CameraPose out;
    out.position = a.position + (b.position - a.position) * w;
    out.rotation = Slerp(a.rotation, b.rotation, w);
    out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w;
    return out;
}

}  // namespace

void CameraBrain::OnEnable() {
    // A brain that comes back starts from a cut, like a fresh one.
    active_ = nullptr;
    blendFrom_ = nullptr;
    blending_ = false;
    hasOutput_ = false;
}

float CameraBrain::BlendProgress() const {
    // A missing or zero-length blend counts as finished, which also avoids dividing by zero.
    if (!blending_ || blendDuration_ <= 0) return 1;
    return Clamp01(blendElapsed_ / blendDuration_);
}

float CameraBrain::BlendWeight(float t) const {
    t = Clamp01(t);
    switch (_defaultBlendStyle) {
        case BlendStyle::Cut:
            return 1;
        case BlendStyle::EaseInOut:
            // Zero slope at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625.
            return t * t * (3 - 2 * t);
        case BlendStyle::EaseIn:
            return t * t;
        case BlendStyle::EaseOut:
            return t * (2 - t);
        case BlendStyle::Linear:
            return t;
        case BlendStyle::Custom:
            return Clamp01(_customBlendCurve.Evaluate(t));
    }
    return t;
}

void CameraBrain::LateUpdate() {
    UpdateBrain(_ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraBrain::UpdateBrain(float deltaTime) {
    VirtualCamera* live = VirtualCamera::Highest();
    if (!live) return;  // nothing to show: the real camera stays where it is

    if (live != active_.get()) {
        // Without an earlier output there is no pose to blend from, so the first camera after
        // enabling is a cut.
        const bool cut =
            !hasOutput_ || _defaultBlendStyle == BlendStyle::Cut || _defaultBlendTime <= 0;
        if (cut) {
            blending_ = false;
        } else {
            VirtualCamera* outgoing = active_.get();
            if (outgoing && !blending_ && outgoing->isActiveAndEnabled()) {
                blendFrom_ = outgoing;
            } else {
                // Mid-blend, or the outgoing camera is gone: blend on from where the camera is.
                blendFrom_ = nullptr;
                // If A to B is half done when C takes over, the new blend starts at the mixed pose
                // and the view does not jump.
                frozenFrom_ = output_;
            }
            blending_ = true;
            blendElapsed_ = 0;
            // Copied so that a later change of the default time leaves a running blend's length
            // alone.
            blendDuration_ = _defaultBlendTime;
        }
        active_ = live;
    }

    const CameraPose target = live->UpdatePose();
    if (!blending_) {
        Apply(target);
        return;
    }
    // Time is added before mixing, so the first blended frame already moves: 0.5 s into a 2 s
    // blend gives progress 0.25.
    blendElapsed_ += deltaTime;
    // A live outgoing camera keeps moving during the blend; once it goes, its last pose stays.
    if (VirtualCamera* f = blendFrom_.get(); f && f->isActiveAndEnabled())
        frozenFrom_ = f->UpdatePose();
    const CameraPose& from = frozenFrom_;
    const float t = BlendProgress();
    Apply(Mix(from, target, BlendWeight(t)));
    // Checked after Apply, so the final pose is shown before the blend state is cleared.
    if (t >= 1) {
        blending_ = false;
        blendFrom_ = nullptr;
    }
}

void CameraBrain::Apply(const CameraPose& pose) {
    output_ = pose;
    hasOutput_ = true;
    transform()->SetPositionAndRotation(pose.position, pose.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->set_fieldOfView(pose.fieldOfView);
}

}  // namespace engine::packages
