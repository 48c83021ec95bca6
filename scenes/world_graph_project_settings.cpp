/*
 * Turns the configured manager references into module pointers, keeping null entries so that
 * positions still match `_managers`.
 */
#include "scenes/world_graph_project_settings.h"

#include "scenes/world_graph_manager.h"

namespace brindle {

std::vector<ISceneManagerModule*> WorldGraphProjectSettings::GetSceneManagerModules() const {
    std::vector<ISceneManagerModule*> out;
    out.reserve(_managers.size());
    for (const auto& m : _managers) out.push_back(m.get());
    return out;
}

}  // namespace brindle
