/*
 * While enabled, the component listens to the show, hide and place-changed signals, and every
 * place goes through ShowPlace, which picks the icon and builds the text. Showing and hiding
 * change only the canvas group's alpha, so icon and text keep following the place while hidden.
 */
#include "game/ui/rate_ui.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui/money_text.h"

namespace gravelrun {

std::string RateUI::PlaceText(int32_t place) {
    return GetShortMoneyType(place) + EnglishOrdinalSuffix(place);
}

void RateUI::OnEnable() {
    ListenToLevelLoads(true);
    _showRate.Invoked().Add(this, &RateUI::Show);
    _hideRate.Invoked().Add(this, &RateUI::Hide);
    _rate.VoidValueChanged().Add(this, &RateUI::OnRateChanged);
    // Draws the place held now, without waiting for its first change.
    ShowPlace(_rate.Value());
}

void RateUI::OnDisable() {
    ListenToLevelLoads(false);
    if (_showRate.HasReference()) _showRate.Invoked().Remove(this, &RateUI::Show);
    if (_hideRate.HasReference()) _hideRate.Invoked().Remove(this, &RateUI::Hide);
    if (_rate.HasReference()) _rate.VoidValueChanged().Remove(this, &RateUI::OnRateChanged);
}

void RateUI::Show() {
    _canvasGroup->set_alpha(1);
}

void RateUI::Hide() {
    _canvasGroup->set_alpha(0);
}

void RateUI::ShowPlace(int32_t place) {
    // The first-place look for every place that moves the player on.
    _icon->set_sprite(place < 11 ? _1stPlaceIcon.get() : _defaultIcon.get());
    _rateText->set_text(PlaceText(place));
}

}  // namespace gravelrun
