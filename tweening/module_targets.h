#pragma once
// The one module target that lives above the tween system: a path of the path package. The path
// package builds on the tween system (its tweening facade), so the tween system cannot name the
// package's path component; the component implements this interface instead. It is a component
// so that modules and blackboards hold it by handle and scene files refer to it like any other.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace brindle::tweening {

class IPathTarget : public engine::Component {
  public:
    struct Point {
        engine::Vector3 position{0};
        engine::Vector3 direction{0, 0, 1};
    };
    // The whole length of the path, in world units.
    virtual float length() const = 0;
    // The point at a normalised distance (0..1) along the whole path, in world coordinates, with
    // the travel direction there. Throws std::logic_error when the path has no points.
    virtual Point GetPointAtDistance(float normalizedDistance) const = 0;
};

}  // namespace brindle::tweening
