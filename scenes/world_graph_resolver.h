#pragma once
// Answers the questions the level flow asks of a world graph: where is the entry, which scene
// follows or precedes a given one, which handle has a GUID or a scene path, and what is the linear
// chain of scenes from the entry.
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "scenes/scene_handle.h"
#include "scenes/world_graph.h"

namespace brindle {

class WorldGraphResolver {
  public:
    struct ResolveResult {
        bool status = false;
        engine::Ref<SceneHandlePassage> ownPassage;
        engine::Ref<SceneHandle> connectedHandle;
        engine::Ref<SceneHandlePassage> connectedPassage;

        static ResolveResult Fail() { return {}; }
        static ResolveResult Success(SceneHandlePassage* ownPassage, SceneHandle* connectedHandle,
                                     SceneHandlePassage* connectedPassage) {
            return ResolveResult{true, ownPassage, connectedHandle, connectedPassage};
        }
        explicit operator bool() const { return status; }
    };

    // Snapshots the graph's handles and GUIDs; two handles with the same GUID are an argument
    // error (std::invalid_argument) naming the graph and both handles.
    explicit WorldGraphResolver(WorldGraph* graph);
    virtual ~WorldGraphResolver() = default;
    WorldGraphResolver(const WorldGraphResolver&) = delete;
    WorldGraphResolver& operator=(const WorldGraphResolver&) = delete;

    WorldGraph* Graph() const { return graph.get(); }
    const std::vector<engine::Ref<SceneHandle>>& AllSceneHandles() const { return allHandles; }

    virtual ResolveResult ResolveNext(SceneHandle* startFrom) const = 0;
    virtual ResolveResult ResolvePrevious(SceneHandle* startFrom) const = 0;
    // The entry passage's scene; failed when the graph has no entry passage.
    virtual ResolveResult ResolveEntryPoint() const;

    // The first handle whose scene is `scenePath` (a build reference; letter case ignored).
    bool TryGetHandleFromScenePath(const std::string& scenePath, SceneHandle*& handle) const;
    // The handle with this GUID; the entry scene for an empty or unknown GUID.
    ResolveResult ResolveGUID(const std::string& guid) const;

  protected:
    // The graph's own handle for the scene `startFrom` stands for (same GUID), else `startFrom`.
    SceneHandle* CanonicalStart(SceneHandle* startFrom) const;

    engine::Ref<WorldGraph> graph;
    std::vector<engine::Ref<SceneHandle>> allHandles;
    std::unordered_map<std::string, engine::Ref<SceneHandle>> _guids;
};

// Follows the first connection of each node.
class LinearResolver : public WorldGraphResolver {
  public:
    // The chain of scenes from the entry, read lazily. Following first connections is
    // deterministic, so the chain is finite unless it cycles; a chain that cycles without
    // returning to the entry ends before it would repeat a scene. With `allowInfiniteCollection`
    // a chain that returns to the entry repeats for as long as it is read.
    class Chain {
      public:
        class iterator {
          public:
            using iterator_category = std::input_iterator_tag;
            using value_type = SceneHandle*;
            using difference_type = std::ptrdiff_t;
            using pointer = SceneHandle* const*;
            using reference = SceneHandle* const&;

            iterator() = default;
            reference operator*() const { return current_; }
            iterator& operator++();
            void operator++(int) { ++*this; }
            bool operator==(const iterator& o) const { return current_ == o.current_; }

          private:
            friend class Chain;
            iterator(const Chain* chain);
            void Advance();
            const Chain* chain_ = nullptr;
            SceneHandle* current_ = nullptr;  // null: the end
            SceneHandle* entry_ = nullptr;
            int step_ = 0;
            std::unordered_set<const SceneHandle*> seen_;
        };

        iterator begin() const { return iterator(this); }
        iterator end() const { return iterator(); }
        // Reads the whole chain (only for chains that end).
        std::vector<SceneHandle*> ToVector() const;

      private:
        friend class LinearResolver;
        Chain(std::shared_ptr<const LinearResolver> owned, const LinearResolver* resolver,
              bool allowInfiniteCollection)
            : owned_(std::move(owned)), resolver_(resolver), infinite_(allowInfiniteCollection) {}
        std::shared_ptr<const LinearResolver> owned_;
        const LinearResolver* resolver_;
        bool infinite_;
    };

    explicit LinearResolver(WorldGraph* worldGraph) : WorldGraphResolver(worldGraph) {}

    ResolveResult ResolveNext(SceneHandle* startFrom) const override;
    ResolveResult ResolvePrevious(SceneHandle* startFrom) const override;

    // The chain of this resolver (which must outlive it).
    Chain CollectScenes(bool allowInfiniteCollection) const;
    // The chain of a new resolver over `graph` (kept alive by the chain).
    static Chain CollectScenes(WorldGraph* graph, bool allowInfiniteCollection);
};

}  // namespace brindle
