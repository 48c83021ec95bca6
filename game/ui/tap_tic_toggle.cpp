#include "game/ui/tap_tic_toggle.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/race/tap_tic.h"
#include "game/ui/canvas_group_ext.h"

namespace gravelrun {

void TapTicToggle::OnDestroy() {
    ListenToLevelLoads(false);
    if (hideListened_ && _hideVibro.HasReference())
        _hideVibro.Invoked().Remove(this, &TapTicToggle::Hide);
}

void TapTicToggle::OnEnable() {
    ShowState();
    // Kept for the component's whole life, so the button comes back after a load even if it was
    // switched off meanwhile.
    ListenToLevelLoads(true);
    if (!hideListened_ && _hideVibro.HasReference()) {
        _hideVibro.Invoked().Add(this, &TapTicToggle::Hide);
        hideListened_ = true;
    }
}

void TapTicToggle::AfterLevelLoad() {
    SetShown(_canvasGroup.get(), true);
}

void TapTicToggle::Hide() {
    SetShown(_canvasGroup.get(), false);
}

void TapTicToggle::ShowState() {
    if (engine::Image* image = _tapTicImage.get())
        image->set_sprite(_tapTic.Value() ? _on.get() : _off.get());
}

void TapTicToggle::Toggle() {
    _tapTic.SetValue(!_tapTic.Value());
    ShowState();
    // Without a haptics service in the scenes there is nothing to confirm with.
    if (TapTic* service = TapTic::Instance()) service->Do(HapticType::LightImpact);
}

}  // namespace gravelrun
