/*
 * Draws the current level number as labels and as a strip of icons. LevelUI listens from OnEnable
 * to OnDisable: a number change goes through ShownLevelNumber into Refresh, while level loads and
 * the hide event only change the canvas group's alpha. Refresh works out which group of levels the
 * strip shows and drives each LevelIconUI.
 */
#include "game/ui/level_ui.h"

#include <string>

#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui/level_number.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

void LevelIconUI::SetText(int32_t number) {
    if (engine::Text* t = _levelText.get()) t->set_text(std::to_string(number));
}

void LevelIconUI::SetUpLevelPrev(engine::Sprite* sprite, bool show) {
    if (engine::Image* image = _levelPrev.get()) {
        image->set_enabled(show);
        image->set_sprite(sprite);
    }
}

void LevelIconUI::SetSelected(bool selected) {
    if (engine::Outline* o = _outline.get()) o->set_enabled(selected);
}

void LevelUI::OnEnable() {
    brindle::WorldGraphManager::Level().AfterLoad.Add(this, &LevelUI::OnLevelLoaded);
    if (_hidePanel.HasReference()) _hidePanel.Invoked().Add(this, &LevelUI::OnHide);
    _currentLevelNumber.ValueChanged().Add(this, &LevelUI::OnNumberChanged);
    _listening = true;
    // The number may have changed while nothing was listening, so it is read afresh.
    Refresh(ShownLevelNumber(_currentLevelNumber.Value()));
}

void LevelUI::OnDisable() {
    // Makes a second call, or one without a prior OnEnable, do nothing.
    if (!_listening) return;
    _listening = false;
    // All three go: a display that is switched off (or destroyed) must not be called later.
    brindle::WorldGraphManager::Level().AfterLoad.Remove(this, &LevelUI::OnLevelLoaded);
    if (_hidePanel.HasReference()) _hidePanel.Invoked().Remove(this, &LevelUI::OnHide);
    _currentLevelNumber.ValueChanged().Remove(this, &LevelUI::OnNumberChanged);
}

void LevelUI::OnLevelLoaded(brindle::WorldGraphManager*, brindle::SceneHandle*, engine::Scene*) {
    if (engine::CanvasGroup* g = _canvasGroup.get()) g->set_alpha(1);
}

void LevelUI::OnHide() {
    // Only the alpha drops; the component stays subscribed and Refresh keeps the hidden display
    // current.
    if (engine::CanvasGroup* g = _canvasGroup.get()) g->set_alpha(0);
}

void LevelUI::OnNumberChanged(int32_t, int32_t number) {
    Refresh(ShownLevelNumber(number));
}

void LevelUI::Refresh(int32_t v) {
    const std::string label = "level " + std::to_string(v);
    for (const auto& t : _levelsText)
        if (engine::Text* text = t.get()) text->set_text(label);

    const int32_t n = static_cast<int32_t>(_levelIcons.size());
    // The labels are already written; without icons the modulo below would divide by zero.
    if (n == 0) return;
    // The group of n levels holding v: 1..n, n+1..2n, ... (v = n is the last of the first group).
    const int32_t g = v % n == 0 ? v / n - 1 : v / n;
    // With n = 5, level 7 gives g = 1: the icons read 6 to 10 and the second is outlined. Level 5
    // gives g = 0, icons 1 to 5, the fifth outlined.
    for (int32_t i = 1; i <= n; ++i) {
        LevelIconUI* icon = _levelIcons[static_cast<size_t>(i - 1)].get();
        if (!icon) continue;
        // Computed in 64 bits because the last group can run past the int32_t maximum even when v
        // itself fits.
        const int64_t number = static_cast<int64_t>(i) + static_cast<int64_t>(g) * n;
        icon->SetText(static_cast<int32_t>(number));
        icon->SetSelected(number == v);
        // Clears the end piece of every icon first; with fewer than two sprites they all stay
        // cleared.
        icon->SetUpLevelPrev(nullptr, false);
    }
    if (_levelSprites.size() < 2) return;
    // Group 0 starts with sprite 0 and ends with sprite 1, group 1 the reverse, so the end of one
    // group and the start of the next share a sprite. With a single icon the second call wins.
    const size_t b = static_cast<size_t>(g & 1);
    if (LevelIconUI* first = _levelIcons.front().get())
        first->SetUpLevelPrev(_levelSprites[b].get(), true);
    if (LevelIconUI* last = _levelIcons.back().get())
        last->SetUpLevelPrev(_levelSprites[1 - b].get(), true);
}

}  // namespace gravelrun
