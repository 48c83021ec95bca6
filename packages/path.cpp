/*
 * Measures a waypoint path as a chain of straight chords and answers distance queries from it.
 * Each public query first calls EnsureBuilt, which resamples only when the waypoints or settings
 * differ from those last measured. The lookup works in local units, and the transform is applied
 * at the end of each query, so moving the object needs no rebuild. The cache changes inside const
 * methods, so queries on one path must not run on several threads at once.
 */
#include "packages/path.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/transform.h"

namespace engine::packages {

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend. For the scalars 0, 0, 1, 1 at
// t = 0.5 the sum is 0.5 + 0.75 - 0.25 = 1, halved to 0.5.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                   float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

// The settings are public fields that can change without notice, so they are compared by value on
// each query.
void Path::EnsureBuilt() const {
    if (built_ && builtMode_ == _mode && builtClosed_ == _closed &&
        builtSamples_ == _samplesPerSegment && builtFrom_ == _waypoints)
        return;
    Rebuild();
}

void Path::Rebuild() const {
    // The snapshot comes before the early return, so an empty path also counts as built.
    builtFrom_ = _waypoints;
    builtMode_ = _mode;
    builtClosed_ = _closed;
    builtSamples_ = _samplesPerSegment;
    built_ = true;
    samples_.clear();
    cumulative_.clear();
    const std::vector<Vector3>& w = _waypoints;
    const int n = static_cast<int>(w.size());
    if (n == 0) return;
    // Two points cannot enclose anything, so closing takes effect from three waypoints on.
    const bool closed = _closed && n > 2;
    const int segments = closed ? n : n - 1;
    if (_mode == PathMode::Linear || n < 3) {
        for (int i = 0; i < n; ++i) samples_.push_back(w[static_cast<size_t>(i)]);
        if (closed) samples_.push_back(w[0]);
    } else {
        // Only the working value is clamped; the snapshot keeps the raw setting, or an
        // out-of-range one would force a rebuild on every query.
        const int per = std::clamp(_samplesPerSegment, 1, 1024);
        auto at = [&](int i) -> const Vector3& {
            // A closed path wraps round: with n = 4, index -1 gives 3 and 5 gives 1. An open one
            // repeats its end points instead.
            if (closed) return w[static_cast<size_t>(((i % n) + n) % n)];
            return w[static_cast<size_t>(std::clamp(i, 0, n - 1))];
        };
        samples_.push_back(w[0]);
        // Each segment adds its end but not its start, so joints are not doubled: 4 open waypoints
        // at 16 chords give 1 + 3 * 16 = 49 samples.
        for (int s = 0; s < segments; ++s)
            for (int k = 1; k <= per; ++k)
                samples_.push_back(CatmullRom(at(s - 1), at(s), at(s + 1), at(s + 2),
                                              static_cast<float>(k) / static_cast<float>(per)));
    }
    cumulative_.reserve(samples_.size());
    float total = 0;
    // Entry i is the distance from the start to sample i, so both arrays have the same size.
    cumulative_.push_back(0);
    for (size_t i = 1; i < samples_.size(); ++i) {
        total += Distance(samples_[i - 1], samples_[i]);
        cumulative_.push_back(total);
    }
}

float Path::length() const {
    EnsureBuilt();
    if (cumulative_.empty()) return 0;
    return cumulative_.back() * std::abs(transform()->lossyScale().x);
}

// Expects a current cache, which its callers ensure. With running distances 0, 3, 7 and d = 5 it
// picks the chord from 3 to 7 and goes (5 - 3) / 4 = 0.5 along it.
Path::Point Path::LocalPointAtLength(float d) const {
    if (samples_.empty()) throw std::logic_error("Path: the path has no waypoints");
    Point p;
    if (samples_.size() == 1) {
        p.position = samples_[0];
        p.direction = vec::forward;
        return p;
    }
    const float total = cumulative_.back();
    d = std::clamp(d, 0.0f, total);
    // The first sample whose distance is beyond d ends the chord d lies on.
    size_t hi = static_cast<size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), d) -
                                    cumulative_.begin());
    // At d = total the search runs off the end; the clamp brings it back to the last chord.
    hi = std::clamp<size_t>(hi, 1, samples_.size() - 1);
    size_t lo = hi - 1;
    // Zero-length chords (repeated waypoints) have no direction: look for the next real one.
    while (hi + 1 < samples_.size() && cumulative_[hi] - cumulative_[lo] <= 1e-7f) {
        lo = hi;
        ++hi;
    }
    const float span = cumulative_[hi] - cumulative_[lo];
    const float t = span > 1e-7f ? (d - cumulative_[lo]) / span : 0;
    p.position = samples_[lo] + (samples_[hi] - samples_[lo]) * Clamp01(t);
    const Vector3 dir = Normalized(samples_[hi] - samples_[lo]);
    p.direction = SqrMagnitude(dir) > 0 ? dir : vec::forward;
    return p;
}

Path::Point Path::ToWorld(const Point& local) const {
    const Transform* t = transform();
    Point w;
    w.position = t->TransformPoint(local.position);
    // The object's scale changes the vector's length, so it is normalised again; a scale that
    // flattens it to zero leaves the local direction.
    const Vector3 d = Normalized(t->TransformVector(local.direction));
    w.direction = SqrMagnitude(d) > 0 ? d : local.direction;
    return w;
}

Path::Point Path::GetPointAtDistance(float normalizedDistance) const {
    EnsureBuilt();
    if (samples_.empty()) throw std::logic_error("Path: the path has no waypoints");
    // A fraction of the length is the same in local and world units, so the scale plays no part
    // here.
    const float total = cumulative_.back();
    return ToWorld(LocalPointAtLength(Clamp01(normalizedDistance) * total));
}

Path::Point Path::PointAtLength(float distance) const {
    EnsureBuilt();
    if (samples_.empty()) throw std::logic_error("Path: the path has no waypoints");
    const float scale = std::abs(transform()->lossyScale().x);
    // World units become local ones: at scale 2, a distance of 10 is 5 along the local path. A
    // zero scale answers with the start.
    return ToWorld(LocalPointAtLength(scale > 0 ? distance / scale : 0));
}

}  // namespace engine::packages
