/*
 * Shows or hides the crown as the place changes and turns it by elapsed time each frame.
 */
#include "game/race/crown.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace gravelrun {

void Crown::OnEnable() {
    _rate.ValueChanged().Add(this, &Crown::OnRateChanged);
    _listening = true;
    // Applies the current place at once, without waiting for a change.
    Show(_rate.Value());
}

void Crown::OnDisable() {
    if (!_listening) return;
    _listening = false;
    _rate.ValueChanged().Remove(this, &Crown::OnRateChanged);
}

// Place 10 still shows the crown; 11 hides it.
void Crown::Show(int32_t place) {
    if (engine::SceneObject* crown = _crown.get()) crown->SetActive(place <= 10);
}

void Crown::Update() {
    if (engine::SceneObject* crown = _crown.get())
        crown->transform()->Rotate(_rotateDirection * engine::Time::deltaTime() * _rotationSpeed);
}

}  // namespace gravelrun
