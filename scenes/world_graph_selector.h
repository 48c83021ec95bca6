#pragma once
// Selectors decide which world graph (and resolver) a level flow manager uses. A selector is
// stored polymorphically inside its manager asset.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "scenes/world_graph.h"
#include "scenes/world_graph_resolver.h"

namespace brindle {

class WorldGraphManager;

class WorldGraphSelector {
  public:
    // A graph with the resolver that answers for it.
    class GraphContext {
      public:
        // A linear resolver over `graph` (duplicate GUIDs in it are an argument error).
        explicit GraphContext(WorldGraph* graph);
        WorldGraph* Graph() const { return graph.get(); }
        WorldGraphResolver* Resolver() const { return resolver.get(); }

      private:
        engine::Ref<WorldGraph> graph;
        std::shared_ptr<WorldGraphResolver> resolver;
    };

    virtual ~WorldGraphSelector() = default;

    // Null until the selector has been initialised.
    virtual const GraphContext* CurrentContext() const = 0;
    virtual void Init() = 0;
    virtual std::vector<WorldGraph*> GetAdditionalGraphs() const = 0;

    void Init(WorldGraphManager* manager);

  protected:
    WorldGraphManager* graphManager() const { return _graphManager.get(); }

  private:
    engine::Ref<WorldGraphManager> _graphManager;
};

// Uses the manager's own graph.
class DefaultWorldGraphSelector : public WorldGraphSelector {
  public:
    const GraphContext* CurrentContext() const override { return _context.get(); }
    void Init() override;
    std::vector<WorldGraph*> GetAdditionalGraphs() const override { return {}; }

  private:
    std::shared_ptr<GraphContext> _context;
};

}  // namespace brindle
