/*
 * Two events and the end of each level load decide whether the canvas group is shown, all through
 * SetShown. Reload is apart from that flow: it is registered by name for content to call and hands
 * over to the world graph.
 */
#include "game/ui/reload_ui.h"

#include "engine/ui/canvas.h"
#include "game/ui/canvas_group_ext.h"
#include "scenes/world_graph_manager.h"

namespace gravelrun {

void ReloadUI::OnEnable() {
    ListenToLevelLoads(true);
    _showReload.Invoked().Add(this, &ReloadUI::Show);
    _hideReload.Invoked().Add(this, &ReloadUI::Hide);
}

void ReloadUI::OnDisable() {
    ListenToLevelLoads(false);
    if (_showReload.HasReference()) _showReload.Invoked().Remove(this, &ReloadUI::Show);
    if (_hideReload.HasReference()) _hideReload.Invoked().Remove(this, &ReloadUI::Hide);
}

void ReloadUI::Show() {
    SetShown(_canvasGroup.get(), true);
}

void ReloadUI::Hide() {
    SetShown(_canvasGroup.get(), false);
}

void ReloadUI::Reload() {
    brindle::WorldGraphManager::TryReloadLevel();
}

}  // namespace gravelrun
