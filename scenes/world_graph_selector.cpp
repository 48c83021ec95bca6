/*
 * Ties a selector to its manager and lets its virtual Init build the context; the default one
 * pairs the manager's graph with a linear resolver.
 */
#include "scenes/world_graph_selector.h"

#include "scenes/world_graph_manager.h"

namespace brindle {

WorldGraphSelector::GraphContext::GraphContext(WorldGraph* g)
    : graph(g), resolver(std::make_shared<LinearResolver>(g)) {}

void WorldGraphSelector::Init(WorldGraphManager* manager) {
    // Stored first, because the Init() that follows may read it through graphManager().
    _graphManager = manager;
    Init();
}

void DefaultWorldGraphSelector::Init() {
    WorldGraphManager* manager = graphManager();
    _context = std::make_shared<GraphContext>(manager ? manager->DefaultGraph() : nullptr);
}

}  // namespace brindle
