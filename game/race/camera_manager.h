#pragma once
// The race's camera director: picks the start, race and end views of the virtual cameras by
// priority as the race's events fire, switches the real camera's culling mask, swings the race
// view sideways with the player's steering, and flies the view up on a trampoline launch. After a
// crash the end view frames the thrown body, not the empty bike.
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/physics/character_controller.h"
#include "game/race/race_cues.h"
#include "mvvm/member_references.h"

namespace engine {
class Camera;
namespace packages {
class VirtualCamera;
}
}  // namespace engine

namespace gravelrun {

class Ragdoll;

class CameraManager : public engine::Component {
  public:
    engine::Ref<engine::CharacterController> _characterController;
    brindle::mvvm::Event<> _cameraForce;
    engine::AnimationCurve _cameraForceCurve;
    engine::AnimationCurve _shakeCurve;
    float _shakePower = 0;
    // A wall hit shakes the race view sideways by the curve (-1..1) times the power for the time.
    engine::AnimationCurve _wallShakeCurve;
    float _wallShakePower = 0;
    float _wallShakeTime = 0;
    engine::AnimationCurve _lookUpperCurve;
    float _lookUpperPower = 0;
    float _maxFOV = 0;
    float _minFOV = 0;  // the race view's own field of view, taken when enabled
    engine::Ref<engine::Camera> _camera;
    engine::LayerMask _activeRenderMask;
    engine::LayerMask _staticRenderMask;
    brindle::mvvm::Event<> _startCamera;
    engine::Ref<engine::packages::VirtualCamera> _start;
    brindle::mvvm::Event<> _gameCamera;
    brindle::mvvm::Property<double> _cameraX;
    float _xSpeed = 0;
    engine::Ref<engine::packages::VirtualCamera> _game;
    brindle::mvvm::Event<> _endCamera;
    engine::Ref<engine::packages::VirtualCamera> _end;
    float _timeBeforeActiveRender = 0;
    // A screen taller than wide sees little to the sides and much sky: the race view goes higher
    // and aims further down the road, with a wider lens. Unused when the field of view is 0.
    engine::Vector3 _portraitFollowOffset{0};
    engine::Vector3 _portraitTrackedOffset{0};
    float _portraitFieldOfView = 0;
    // The race view's follow settings (its follow offset) and aim settings (its tracked-object
    // offset); both live on the virtual camera itself.
    engine::Ref<engine::packages::VirtualCamera> _follow;
    engine::Ref<engine::packages::VirtualCamera> _aim;
    float _startX = 0;
    engine::RoutineHandle _cameraForceCor;

    void StartCamera();
    void GameCamera();
    void EndCamera();
    void OnCameraForce();

    // Set from a launch until its flight has run to its end; a stopped flight leaves it set.
    bool FlightHandleSet() const { return _flightHandleSet; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void SetPriorities(int start, int game, int end);
    engine::Routine CameraForce();
    void SetFollowY(float y);
    void SetFieldOfView(float fov);
    void FrameThrownBody();
    void OnCue(RaceCue cue);

    bool _listening = false;
    bool _flightHandleSet = false;
    // The followed rider's body, found while it still rides (a crash takes it off the rider).
    engine::Ref<Ragdoll> _body;
    // Where the wall shake is: -1 when none runs; the sideways offset it added last frame, taken
    // off again before anything else moves the view, so it leaves no drift behind.
    float _wallShakeAt = -1;
    float _wallShakeOffset = 0;
};

}  // namespace gravelrun
