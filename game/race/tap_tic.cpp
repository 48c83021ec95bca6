/*
 * Keeps the haptics switch, its icon and the pulses in step: pulses pass through IsOn, which is
 * false while the property has no reference.
 */
#include "game/race/tap_tic.h"

#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace gravelrun {

void TapTic::OnEnable() {
    ShowState();
}

void TapTic::Update() {
    delay -= engine::Time::deltaTime();
}

void TapTic::ShowState() {
    if (engine::Image* image = _tapTicImage.get())
        image->set_sprite(IsOn() ? _on.get() : _off.get());
}

void TapTic::Do(HapticType type) {
    if (IsOn()) engine::packages::Haptics::Play(type);
}

// Update counts the delay down, and only a played pulse restarts it, so refused calls don't
// prolong the wait. Do ignores the delay altogether.
void TapTic::DoLong(HapticType type) {
    if (!IsOn() || delay > 0) return;
    delay = _tapticDelay;
    engine::packages::Haptics::Play(type);
}

void TapTic::Toggle() {
    _tapTic.SetValue(!_tapTic.Value());
    ShowState();
    // Switching on confirms with a pulse; switching off is silent because the switch is off now.
    Do(HapticType::LightImpact);
}

void TapTic::DoLight() {
    if (TapTic* t = Instance()) t->Do(HapticType::LightImpact);
}

void TapTic::DoLongLight() {
    if (TapTic* t = Instance()) t->DoLong(HapticType::LightImpact);
}

}  // namespace gravelrun
