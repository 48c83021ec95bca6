/*
 * Directs the race's views in answer to events: each view event raises one virtual camera's
 * priority above the other two and sets the real camera's culling mask, at once or after a delay.
 * Every frame Update eases the race view's sideways and depth offsets toward the steering, while a
 * launch runs a routine that drives its height and field of view. The two share one follow offset,
 * so each writes back the components it does not own unchanged. OnEnable must run first, since it
 * takes the resting values both return to.
 */
#include "game/race/camera_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/delayed_tasks.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "game/race/character.h"
#include "game/race/ragdoll.h"
#include "game/race/tap_tic.h"
#include "packages/virtual_camera.h"

namespace gravelrun {

namespace {

float Clamped(const engine::AnimationCurve& curve, float t) {
    return std::clamp(curve.Evaluate(t), 0.0f, 1.0f);
}

}  // namespace

void CameraManager::OnEnable() {
    _follow = _game;
    _aim = _game;
    // A square screen keeps the ordinary view. The portrait values go in before the resting depth
    // and field of view are read below, so steering and flights return to the portrait framing.
    if (engine::packages::VirtualCamera* game = _game.get();
        game && _portraitFieldOfView > 0 && engine::Screen::height() > engine::Screen::width()) {
        game->set_followOffset(_portraitFollowOffset);
        game->set_trackedObjectOffset(_portraitTrackedOffset);
        game->set_fieldOfView(_portraitFieldOfView);
    }
    if (engine::packages::VirtualCamera* game = _game.get()) {
        _startX = game->followOffset().z;
        _minFOV = game->fieldOfView();
    }
    _cameraForce.Invoked().Add(this, &CameraManager::OnCameraForce);
    _startCamera.Invoked().Add(this, &CameraManager::StartCamera);
    _gameCamera.Invoked().Add(this, &CameraManager::GameCamera);
    _endCamera.Invoked().Add(this, &CameraManager::EndCamera);
    RaceCues::Raised().Add(this, &CameraManager::OnCue);
    _listening = true;
    // Raised after subscribing, so that this manager's own StartCamera hears it too.
    _startCamera.Invoke();
}

void CameraManager::OnDisable() {
    if (_cameraForceCor.IsRunning()) StopRoutine(_cameraForceCor);
    if (!_listening) return;
    _listening = false;
    _cameraForce.Invoked().Remove(this, &CameraManager::OnCameraForce);
    _startCamera.Invoked().Remove(this, &CameraManager::StartCamera);
    _gameCamera.Invoked().Remove(this, &CameraManager::GameCamera);
    _endCamera.Invoked().Remove(this, &CameraManager::EndCamera);
    RaceCues::Raised().Remove(this, &CameraManager::OnCue);
}

void CameraManager::OnCue(RaceCue cue) {
    // A hit during a shake restarts it from the beginning; a shake time of 0 turns shaking off.
    if (cue == RaceCue::WallHit && _wallShakeTime > 0) _wallShakeAt = 0;
}

void CameraManager::SetPriorities(int start, int game, int end) {
    if (auto* v = _start.get()) v->set_priority(start);
    if (auto* v = _game.get()) v->set_priority(game);
    if (auto* v = _end.get()) v->set_priority(end);
}

void CameraManager::StartCamera() {
    SetPriorities(20, 10, 10);
    if (engine::Camera* c = _camera.get()) c->set_cullingMask(_staticRenderMask);
}

void CameraManager::GameCamera() {
    SetPriorities(10, 20, 10);
    // The rider is reached through the end view's follow target, which FrameThrownBody later
    // points at the body.
    if (engine::packages::VirtualCamera* end = _end.get())
        if (engine::Transform* rider = end->follow())
            _body =
                engine::Ref<Ragdoll>(rider->sceneObject()->GetComponentInChildren<Ragdoll>(true));
    // Seconds become whole milliseconds, the rest cut off: 0.25 gives 250.
    const int milliseconds = static_cast<int>(_timeBeforeActiveRender * 1000.0f);
    // The level may be gone by the time the task runs: it reaches the manager by handle.
    engine::Ref<CameraManager> self(this);
    engine::Runtime::Get().delayedTasks().Run(milliseconds, [self] {
        CameraManager* m = self.get();
        if (!m) return;
        if (engine::Camera* c = m->_camera.get()) c->set_cullingMask(m->_activeRenderMask);
    });
}

void CameraManager::EndCamera() {
    // The end view is aimed before its priority rises, so it is already on the body when it takes
    // over.
    FrameThrownBody();
    SetPriorities(10, 10, 20);
    if (engine::Camera* c = _camera.get()) c->set_cullingMask(_staticRenderMask);
}

void CameraManager::FrameThrownBody() {
    engine::packages::VirtualCamera* end = _end.get();
    Ragdoll* body = _body.get();
    Character* rider = body ? body->Owner() : nullptr;
    // Without a loss the end view keeps its own targets. The check for an empty list also guards
    // the front() call below.
    if (!end || !rider || !rider->WasLose() || body->_ragdollParts.empty()) return;
    RagdollPart* core = body->_ragdollParts.front().get();  // the pelvis, first in the tree
    if (!core) return;
    // The body tumbles, so the view keeps the side it had on the rider, in world axes.
    const engine::Quaternion heading = engine::Euler({0, rider->transform()->eulerAngles().y, 0});
    // Just the rider's yaw turns the offset; pitch and lean are dropped. At a yaw of 90 degrees,
    // (0, 2, -5) becomes (-5, 2, 0).
    end->set_followOffset(heading * end->followOffset());
    end->_bindingMode = engine::packages::FollowBinding::WorldSpace;
    end->_follow = engine::Ref<engine::Transform>(core->transform());
    end->_lookAt = engine::Ref<engine::Transform>(core->transform());
}

void CameraManager::Update() {
    engine::packages::VirtualCamera* follow = _follow.get();
    engine::packages::VirtualCamera* aim = _aim.get();
    if (!follow || !aim) return;
    // The share of the remaining distance covered this frame: 0.02 s at a speed of 5 gives 0.1.
    // The limit of 1 makes a long frame land on the goal, not beyond it.
    const float k = std::clamp(engine::Time::deltaTime() * _xSpeed, 0.0f, 1.0f);
    const float c = static_cast<float>(_cameraX.Value());
    engine::Vector3 offset = follow->followOffset();
    offset.x -= _wallShakeOffset;
    offset.x += (-c - offset.x) * k;
    _wallShakeOffset = 0;
    if (_wallShakeAt >= 0) {
        _wallShakeAt += engine::Time::deltaTime();
        if (_wallShakeAt < _wallShakeTime)
            _wallShakeOffset =
                _wallShakePower *
                std::clamp(_wallShakeCurve.Evaluate(_wallShakeAt / _wallShakeTime), -1.0f, 1.0f);
        else
            _wallShakeAt = -1;
    }
    // Added after the easing, so the shake shows at full strength and is not smoothed away.
    offset.x += _wallShakeOffset;
    // The camera comes closer while the player steers.
    offset.z += (_startX + std::fabs(c / 10) - offset.z) * k;
    follow->set_followOffset(offset);
    engine::Vector3 tracked = aim->trackedObjectOffset();
    // The aim point moves against the camera: a steering value of 5 draws the camera toward x = -5
    // and the aim point toward x = 1.
    tracked.x += (0.2f * c - tracked.x) * k;
    aim->set_trackedObjectOffset(tracked);
}

void CameraManager::OnCameraForce() {
    // Launches during a flight are ignored.
    if (_flightHandleSet) return;
    _flightHandleSet = true;
    _cameraForceCor = StartRoutine(CameraForce());
}

void CameraManager::SetFollowY(float y) {
    if (engine::packages::VirtualCamera* follow = _follow.get()) {
        // Reads the current offset afresh, so the steering's x and z from Update survive.
        engine::Vector3 offset = follow->followOffset();
        offset.y = y;
        follow->set_followOffset(offset);
    }
}

void CameraManager::SetFieldOfView(float fov) {
    if (engine::packages::VirtualCamera* game = _game.get()) game->set_fieldOfView(fov);
}

// Flies in three timed parts with a wait for landing between the first and second. With a starting
// height of 3 and a look-up power of 2, the view rises to 5, shakes there on landing while the
// lens narrows, then sinks to 3.
engine::Routine CameraManager::CameraForce() {
    engine::packages::VirtualCamera* follow = _follow.get();
    engine::packages::VirtualCamera* game = _game.get();
    const float y0 = follow ? follow->followOffset().y : 0.0f;
    const float f0 = game ? game->fieldOfView() : _minFOV;
    float t = 0;
    while (t < 1) {
        SetFieldOfView(f0 + (_maxFOV - f0) * Clamped(_cameraForceCurve, t));
        SetFollowY(y0 + _lookUpperPower * Clamped(_lookUpperCurve, t));
        co_await engine::NextFrame{};
        // Four times the frame time makes each part last about a quarter of a second.
        t += 4 * engine::Time::deltaTime();
    }
    // The loop leaves before drawing t = 1: at 0.02 s a frame the last step drawn is 0.96. This
    // sets the exact end value.
    SetFieldOfView(_maxFOV);
    // The ground is first checked after the rise, so a controller still grounded at launch does
    // not end the flight at once. Without a controller the wait lasts until the routine is
    // stopped.
    co_await engine::WaitUntil{[this] {
        const engine::CharacterController* c = _characterController.get();
        return c && c->isGrounded();
    }};
    TapTic::DoLight();
    t = 0;
    while (t < 1) {
        SetFieldOfView(_maxFOV + (_minFOV - _maxFOV) * Clamped(_cameraForceCurve, t));
        SetFollowY(y0 + _lookUpperPower + _shakePower * Clamped(_shakeCurve, t));
        co_await engine::NextFrame{};
        t += 4 * engine::Time::deltaTime();
    }
    t = 0;
    // The descent starts from the raised height without the shake.
    const float top = y0 + _lookUpperPower;
    while (t < 1) {
        SetFollowY(top + (y0 - top) * Clamped(_lookUpperCurve, t));
        co_await engine::NextFrame{};
        t += 4 * engine::Time::deltaTime();
    }
    SetFollowY(y0);
    SetFieldOfView(_minFOV);
    // Lets the next launch in; until here OnCameraForce turns launches away.
    _flightHandleSet = false;
    _cameraForceCor = {};
}

}  // namespace gravelrun
