#pragma once
// The authored order of levels: nodes are scene handles, connections join a passage of one scene
// to a passage of another, and the entry node names the passage where play begins.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/object.h"
#include "scenes/scene_handle.h"

namespace brindle {

class WorldGraph : public engine::DataAsset {
  public:
    // Leads out of the node that lists it: from a passage of that node's scene to a passage of
    // another scene (the target scene is To()->Handle()).
    struct Connection {
        SceneHandlePassage* From() const { return _from.get(); }
        SceneHandlePassage* To() const { return _to.get(); }

        engine::Ref<SceneHandlePassage> _from;
        engine::Ref<SceneHandlePassage> _to;
    };

    class NodeBase {
      public:
        virtual ~NodeBase() = 0;
    };

    class Node final : public NodeBase {
      public:
        SceneHandle* Handle() const { return _sceneHandle.get(); }
        const std::vector<Connection>& Connections() const { return _connections; }
        size_t ConnectionsCount() const { return _connections.size(); }
        const Connection& operator[](size_t i) const { return _connections.at(i); }

        engine::Ref<SceneHandle> _sceneHandle;
        std::vector<Connection> _connections;
    };

    class EntryNode final : public NodeBase {
      public:
        SceneHandlePassage* Connection() const { return _connection.get(); }

        engine::Ref<SceneHandlePassage> _connection;
    };

    bool ForceIncludeScenesToBuild() const { return _forceIncludeScenesToBuild; }

    // The node's connections in authored order; empty when the handle has no node.
    const std::vector<Connection>& GetConnections(const SceneHandle* handle) const;
    bool ContainsNode(const SceneHandle* handle) const { return FindNode(handle) != nullptr; }
    // The node of `handle`; null when it has none.
    const Node* FindNode(const SceneHandle* handle) const;
    // The entry node's passage; true when it is set.
    bool TryGetEntryPoint(SceneHandlePassage*& passage) const;
    // The handles of the node map in insertion order.
    std::vector<SceneHandle*> GetAllSceneHandles() const;

    // Rebuilds the node map from `_nodes`; runs whenever the asset's data is loaded or copied.
    void RebuildNodeMap();
    void OnLoaded() override;
    void OnCloned(const engine::DataAsset& original) override;

    // Editor hint: "If checked scenes from graph will be forced to include in build. Works only if
    // graph referenced in project settings."
    bool _forceIncludeScenesToBuild = true;
    EntryNode _entryNode;
    std::vector<Node> _nodes;

  private:
    // Content errors that would otherwise only show as a chain that stops early.
    void ReportBrokenReferences() const;

    // handle -> index in `_nodes`, plus the handles in insertion order.
    std::unordered_map<const SceneHandle*, size_t> _connectionsDictonary;
    std::vector<engine::Ref<SceneHandle>> _mapOrder;
};

}  // namespace brindle
