#pragma once
// A path through waypoints (in the path object's local space): straight segments, or a
// Catmull-Rom curve through every waypoint, open or closed. It answers its length and the point
// (world position and travel direction) at a distance along it, for the path tween module and
// for game code.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "tweening/module_targets.h"

namespace engine::packages {

enum class PathMode : int32_t { Linear = 0, CatmullRom = 1 };

// A component through the path interface of the tween system.
class Path : public brindle::tweening::IPathTarget {
  public:
    std::vector<Vector3> _waypoints;
    PathMode _mode = PathMode::CatmullRom;
    bool _closed = false;
    int _samplesPerSegment = 16;  // curve segments are measured through this many chords

    void SetWaypoints(std::vector<Vector3> points) { _waypoints = std::move(points); }

    // World length (the local length times the object's scale along x: paths are scaled
    // uniformly).
    float length() const override;
    // At `normalizedDistance` (0..1, clamped) of the whole length. Throws std::logic_error when
    // the path has no waypoints.
    Point GetPointAtDistance(float normalizedDistance) const override;
    // At `distance` world units from the start (clamped to the path).
    Point PointAtLength(float distance) const;

  private:
    void Rebuild() const;
    void EnsureBuilt() const;
    Point LocalPointAtLength(float localDistance) const;
    Point ToWorld(const Point& local) const;

    // Cache of the measured path and what it was measured from.
    mutable std::vector<Vector3> builtFrom_;
    mutable PathMode builtMode_ = PathMode::Linear;
    mutable bool builtClosed_ = false;
    mutable int builtSamples_ = 0;
    mutable bool built_ = false;
    mutable std::vector<Vector3> samples_;
    mutable std::vector<float> cumulative_;
};

}  // namespace engine::packages
