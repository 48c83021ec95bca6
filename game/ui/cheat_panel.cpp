/*
 * Fills a debug page with buttons that change the money property or move between levels. The
 * enabled flag is shared by the whole process and is read when the page is filled, so it has to be
 * set before then.
 */
#include "game/ui/cheat_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "debug/debug_panel.h"
#include "engine/core/log.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun::ui {
namespace {

bool g_enabled = false;

}  // namespace

bool CheatPanel::Enabled() {
    return g_enabled;
}

void CheatPanel::SetEnabled(bool on) {
    g_enabled = on;
}

void CheatPanel::PopulateContent(brindle::debug::DebugPanel& panel) {
    if (!g_enabled) return;
    // The buttons capture this, so the panel object must outlive them.
    panel.AddButton("Get Money", [this] { MoneyBoost(); });
    panel.BeginGroup(brindle::debug::GroupOptions::Horizontal, "Level", true);
    panel.AddButton("Prev Level", [this] { PrevLevel(); });
    panel.AddButton("Next Level", [this] { NextLevel(); });
    panel.EndGroup();
}

void CheatPanel::MoneyBoost() {
    const int m = _money.Value();
    // A tenth of the money, at least 1; halves round to even.
    const double tenth = std::max(m, 10) / 10.0;
    // 7 becomes 8, 25 becomes 27 (2.5 rounds to 2) and 35 becomes 39 (3.5 rounds to 4). The 64-bit
    // sum cannot overflow, and the next line caps it at the int maximum.
    const int64_t boosted = int64_t{m} + static_cast<int64_t>(std::nearbyint(tenth));
    _money.SetValue(static_cast<int>(std::min<int64_t>(boosted, INT32_MAX)));
}

void CheatPanel::NextLevel() {
    brindle::WorldGraphManager::TryCompleteLevel();
    brindle::WorldGraphManager::TryLoadNextLevel();
}

void CheatPanel::PrevLevel() {
    brindle::WorldGraphManager::TryLoadPreviousLevel();
}

void CheatPanel::OnLevelEnd() {
    _onLevelEnd.Invoke(_isWin);
}

}  // namespace gravelrun::ui
