/*
 * Turns the controller's movement along z into a number on a label. OnEnable finds the controller
 * and stores its z, which the first physics step measures from. Each step then takes the anchor's
 * pose, samples the speed, eases the stored speed towards the sample and passes the whole part to
 * Show.
 */
#include "game/race/speedometer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/text_mesh.h"

namespace gravelrun {

void Speedometer::OnEnable() {
    engine::Transform* self = transform();
    // Here the anchor takes this object's pose; from then on FixedUpdate copies the other way.
    if (engine::Transform* point = _speedometerPoint.get())
        point->SetPositionAndRotation(self->position(), self->rotation());
    _characterController = engine::Ref<engine::CharacterController>(
        GetComponentInParent<engine::CharacterController>(true));
    if (const engine::CharacterController* c = _characterController.get())
        _lastPosZ = c->transform()->position().z;
}

void Speedometer::FixedUpdate() {
    if (const engine::Transform* point = _speedometerPoint.get())
        transform()->SetPositionAndRotation(point->position(), point->rotation());
    const float step = engine::Time::fixedDeltaTime();
    UpdateText(step, step / 5);
}

void Speedometer::UpdateText(float timeStep, float delta) {
    const engine::CharacterController* c = _characterController.get();
    if (!c || !c->enabled()) {
        _currentSpeed = 0;
        Show(0);
        return;
    }
    const float z = c->transform()->position().z;
    // Riding backwards counts as speed too. With factor 5, moving 0.2 in a 0.02 s step gives 5 *
    // 0.2 / 0.02 = 50.
    const float sample = timeStep > 0 ? _velocityFactor * std::fabs(z - _lastPosZ) / timeStep : 0;
    // A 0.02 s step passes delta 0.004, so 0.016 of the gap closes per step: from 0 towards 50
    // gives 0.8. The clamp to 1 prevents overshooting.
    _currentSpeed += std::clamp(4 * delta, 0.0f, 1.0f) * (sample - _currentSpeed);
    _currentSpeed = std::clamp(_currentSpeed, static_cast<float>(_minMaxValue.x),
                               static_cast<float>(_minMaxValue.y));
    Show(static_cast<int>(_currentSpeed));
    _lastPosZ = z;
}

void Speedometer::Show(int value) {
    engine::TextMesh* text = _text.get();
    if (!text) return;
    // The label changes only when the shown number does, so a steady ride writes nothing.
    if (_shownOnce && value == _shown) return;
    _shownOnce = true;
    _shown = value;
    text->set_text(std::to_string(value) + _additionalText);
}

}  // namespace gravelrun
