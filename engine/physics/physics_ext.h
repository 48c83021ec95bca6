#pragma once
// Small helpers over joints, layer masks and bounds that game code uses.
#include "engine/core/math.h"

namespace engine {

class ConfigurableJoint;

struct ConfigurableJointExt {
    // Linear motion locked on all axes, angular motion limited on all axes, unbreakable, slerp
    // drive with unlimited force (spring and damper kept).
    static void SetupAsCharacterJoint(ConfigurableJoint& joint);
    // Target rotation that turns the body from `startLocalRotation` to `targetLocalRotation`
    // (local rotations of the body's transform) in the joint's own axis frame.
    static void SetTargetRotationLocal(ConfigurableJoint& joint,
                                       const Quaternion& targetLocalRotation,
                                       const Quaternion& startLocalRotation);
    // The same for world rotations and joints configured in world space.
    static void SetTargetRotation(ConfigurableJoint& joint, const Quaternion& targetWorldRotation,
                                  const Quaternion& startWorldRotation);
};

struct LayerMaskExt {
    // True when setting bit `layer` leaves the mask unchanged.
    static bool ContainsLayer(LayerMask mask, int layer);
    // The integer part of log2 of the mask value (-1 for an empty mask).
    static int GetSingleLayer(LayerMask mask);
};

struct BoundsExt {
    // True when `bounds` contains both the minimum and the maximum corner of `toCheck`.
    static bool Encapsulates(const Bounds& bounds, const Bounds& toCheck);
};

}  // namespace engine
