/*
 * Computes where a virtual camera wants the real camera to be and picks the winner among the
 * enabled ones. Enabling and disabling maintain a shared list of raw pointers, which the selection
 * scans afresh on each call. Choosing a camera does not move it; posing is a separate call.
 */
#include "packages/virtual_camera.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine::packages {

namespace {

std::vector<VirtualCamera*>& enabledList() {
    // Allocated once and never freed, so a camera destroyed during static teardown can still
    // unlist itself.
    static std::vector<VirtualCamera*>* list = new std::vector<VirtualCamera*>();
    return *list;
}

uint64_t nextStamp = 1;

// The yaw of a rotation: its forward flattened onto the ground.
Quaternion YawOnly(const Quaternion& r) {
    Vector3 f = r * vec::forward;
    f.y = 0;
    // A target facing straight up or down has no heading once flattened; the offset then stays
    // unrotated.
    if (SqrMagnitude(f) < 1e-8f) return IdentityRotation();
    return LookRotation(Normalized(f), vec::up);
}

}  // namespace

CameraPose VirtualCamera::ComputePose() const {
    CameraPose pose;
    const Transform* self = transform();
    pose.fieldOfView = _fieldOfView;
    pose.position = self->position();
    pose.rotation = self->rotation();
    if (const Transform* f = _follow.get()) {
        const Vector3 offset = _bindingMode == FollowBinding::WorldSpace
                                   ? _followOffset
                                   : YawOnly(f->rotation()) * _followOffset;
        pose.position = f->position() + offset;
    }
    if (const Transform* l = _lookAt.get()) {
        const Vector3 aim = l->position() + l->rotation() * _trackedObjectOffset;
        // Measured from the position after the follow offset, so following must be resolved first.
        const Vector3 dir = aim - pose.position;
        // An aim point within 0.0001 units gives no usable direction, so the object's own rotation
        // stays.
        if (SqrMagnitude(dir) > 1e-8f) pose.rotation = LookRotation(Normalized(dir), vec::up);
    }
    return pose;
}

CameraPose VirtualCamera::UpdatePose() {
    const CameraPose pose = ComputePose();
    if (_follow || _lookAt) transform()->SetPositionAndRotation(pose.position, pose.rotation);
    return pose;
}

const std::vector<VirtualCamera*>& VirtualCamera::enabledCameras() {
    return enabledList();
}

VirtualCamera* VirtualCamera::Highest() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : enabledList()) {
        if (!c->isActiveAndEnabled()) continue;
        // With equal priorities, stamp 5 beats stamp 3.
        if (!best || c->_priority > best->_priority ||
            (c->_priority == best->_priority && c->enabledStamp_ > best->enabledStamp_))
            best = c;
    }
    return best;
}

void VirtualCamera::OnEnable() {
    enabledStamp_ = nextStamp++;
    if (!listed_) {
        enabledList().push_back(this);
        listed_ = true;
    }
}

void VirtualCamera::OnDisable() {
    if (!listed_) return;
    auto& list = enabledList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    listed_ = false;
}

VirtualCamera::~VirtualCamera() {
    // Keeps a dangling pointer out of the list; does nothing if already unlisted.
    OnDisable();
}

}  // namespace engine::packages
