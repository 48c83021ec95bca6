/*
 * Evaluates keyed curves and colour gradients at a given time. Both classes sort their keys by
 * time when they receive them, and evaluation relies on that order to find the two keys around a
 * time. A curve joins keys with cubic Hermite segments, while a gradient blends its colour and
 * alpha lists separately and then combines the two results.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Using the slope as both tangents makes the Hermite segment a straight line. From (0, 0) to
    // (2, 10) it is 5, and time 1 gives 5. Equal times get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto pos = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(keys_.insert(pos, key) - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // A time inside the range has a key on both sides: hi is the first key later than it and hi -
    // 1 the last key at or before it. Where inner keys share a time, that time evaluates to the
    // last of them.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    // An infinite tangent is a step: hold the left value until the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // The tangents are slopes per unit of time while s runs from 0 to 1, so dt scales them to the
    // segment.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    std::stable_sort(colors_.begin(), colors_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas_.begin(), alphas_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

namespace {
template <class Key, class V, class Get>
V Blend(const std::vector<Key>& keys, float t, V fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        // With keys at 0, 0.5, 0.5 and 1, t = 0.5 gives the first key at 0.5, while a slightly
        // larger t blends from the second, which makes a hard edge.
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            const V a = get(keys[i - 1]);
            const V b = get(keys[i]);
            return a + (b - a) * f;
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    const Color c =
        Blend(colors_, time, Color::White(), [](const GradientColorKey& k) { return k.color; });
    const float a = Blend(alphas_, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    // Alpha comes from the alpha keys alone; the alpha inside a colour key has no effect here.
    return Color(c.r, c.g, c.b, a);
}

}  // namespace engine
