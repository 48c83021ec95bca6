/*
 * Subscribes to or leaves the before-load and after-load events of the level workflow as a pair.
 * listening_ records the state, so repeating a call changes nothing and every Add has one matching
 * Remove. A derived class passes false before it goes away.
 */
#include "game/ui/level_flow_listener.h"

#include "scenes/world_graph_manager.h"

namespace gravelrun {

void LevelFlowListener::ListenToLevelLoads(bool listen) {
    if (listen == listening_) return;
    listening_ = listen;
    brindle::SceneWorkflow& level = brindle::WorldGraphManager::Level();
    if (listen) {
        level.BeforeLoad.Add(this, &LevelFlowListener::OnBeforeLoad);
        level.AfterLoad.Add(this, &LevelFlowListener::OnAfterLoad);
    } else {
        level.BeforeLoad.Remove(this, &LevelFlowListener::OnBeforeLoad);
        level.AfterLoad.Remove(this, &LevelFlowListener::OnAfterLoad);
    }
}

}  // namespace gravelrun
