#pragma once
// Virtual cameras: authored camera set-ups that a camera brain on the real camera chooses among.
// The live one is the enabled camera of highest priority (the one enabled last wins a tie); the
// brain blends the real camera to it.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace engine::packages {

// How the follow offset is read.
enum class FollowBinding : int32_t {
    LockToTargetWithWorldUp = 0,  // in the followed object's frame, turned about world up only
    WorldSpace = 1,               // in world axes
};

struct CameraPose {
    Vector3 position{0};
    Quaternion rotation = IdentityRotation();
    float fieldOfView = 60;
};

class VirtualCamera : public Component {
  public:
    int _priority = 10;
    float _fieldOfView = 60;  // lens, vertical degrees
    Ref<Transform> _follow;
    Vector3 _followOffset{0, 0, -10};
    FollowBinding _bindingMode = FollowBinding::LockToTargetWithWorldUp;
    Ref<Transform> _lookAt;
    // Added to the look-at point, in the look-at object's frame.
    Vector3 _trackedObjectOffset{0};

    int priority() const { return _priority; }
    void set_priority(int p) { _priority = p; }
    float fieldOfView() const { return _fieldOfView; }
    void set_fieldOfView(float f) { _fieldOfView = f; }
    Transform* follow() const { return _follow.get(); }
    Transform* lookAt() const { return _lookAt.get(); }
    Vector3 followOffset() const { return _followOffset; }
    void set_followOffset(const Vector3& v) { _followOffset = v; }
    Vector3 trackedObjectOffset() const { return _trackedObjectOffset; }
    void set_trackedObjectOffset(const Vector3& v) { _trackedObjectOffset = v; }

    // Where this camera wants the real camera now: behind its follow target by the offset (else
    // where its own object is), facing the look-at point (else as its own object faces).
    CameraPose ComputePose() const;
    // Computes the pose and moves this camera's own object there.
    CameraPose UpdatePose();

    // Enabled cameras in the order they were enabled.
    static const std::vector<VirtualCamera*>& enabledCameras();
    // The enabled camera of highest priority; the one enabled last wins a tie. Null when none.
    static VirtualCamera* Highest();

    void OnEnable() override;
    void OnDisable() override;
    ~VirtualCamera() override;

  private:
    uint64_t enabledStamp_ = 0;
    bool listed_ = false;
};

}  // namespace engine::packages
