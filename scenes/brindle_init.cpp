/*
 * Clears the settings flag that SceneManager::Init reads, and lets a component start the sequence
 * when created; without settings, ModifySettings does nothing.
 */
#include "scenes/brindle_init.h"

#include "scenes/scene_manager.h"
#include "scenes/world_graph_project_settings.h"

namespace brindle {

void BrindleInitBuildInterrupter::ModifySettings() {
    if (WorldGraphProjectSettings* settings = WorldGraphProjectSettings::Get())
        settings->SetExecuteInitSequence(false);
}

void ExecuteBrindleInitSequence::OnCreate() {
    SceneManager::ExecuteInitSequence();
}

}  // namespace brindle
