/*
 * Answers which connections lead out of a scene through a lookup map from handle to node index.
 * The map is derived from _nodes and rebuilt on load and on copy, so code that edits _nodes
 * directly must call RebuildNodeMap before querying. Loading also logs broken references, without
 * removing them.
 */
#include "scenes/world_graph.h"

#include "engine/core/log.h"

namespace brindle {

// A pure virtual destructor still needs a body, because the derived destructors call it.
WorldGraph::NodeBase::~NodeBase() = default;

const std::vector<WorldGraph::Connection>& WorldGraph::GetConnections(
    const SceneHandle* handle) const {
    // A static empty list lets the method return a reference that stays valid when the handle has
    // no node.
    static const std::vector<Connection> kNone;
    const Node* node = FindNode(handle);
    return node ? node->_connections : kNone;
}

const WorldGraph::Node* WorldGraph::FindNode(const SceneHandle* handle) const {
    if (!handle) return nullptr;
    const auto it = _connectionsDictonary.find(handle);
    // _nodes is public and may have shrunk since the map was built, so a stored index is checked
    // before use.
    if (it == _connectionsDictonary.end() || it->second >= _nodes.size()) return nullptr;
    const Node& node = _nodes[it->second];
    // The map is keyed by address; a node whose handle has gone since no longer counts.
    return node.Handle() == handle ? &node : nullptr;
}

bool WorldGraph::TryGetEntryPoint(SceneHandlePassage*& passage) const {
    passage = _entryNode.Connection();
    return passage != nullptr;
}

std::vector<SceneHandle*> WorldGraph::GetAllSceneHandles() const {
    std::vector<SceneHandle*> out;
    out.reserve(_mapOrder.size());
    for (const auto& h : _mapOrder)
        if (SceneHandle* handle = h.get()) out.push_back(handle);
    return out;
}

void WorldGraph::RebuildNodeMap() {
    _connectionsDictonary.clear();
    _mapOrder.clear();
    for (size_t i = 0; i < _nodes.size(); ++i) {
        SceneHandle* handle = _nodes[i].Handle();
        if (!handle) continue;
        // The first node for a handle wins: nodes A, B, A map A to 0 and B to 1, and
        // GetConnections never returns the connections of node 2.
        if (_connectionsDictonary.count(handle)) {
            engine::Log::Info(
                "There is duplicate entries of SceneHandle's in nodes list, they will be ignored");
            continue;
        }
        _connectionsDictonary.emplace(handle, i);
        _mapOrder.emplace_back(handle);
    }
}

void WorldGraph::ReportBrokenReferences() const {
    const std::string graph = "WorldGraph " + name();
    for (size_t i = 0; i < _nodes.size(); ++i) {
        const Node& node = _nodes[i];
        if (!node.Handle()) {
            engine::Log::Error(graph + ": node " + std::to_string(i) + " has no scene handle");
            continue;
        }
        for (size_t c = 0; c < node._connections.size(); ++c) {
            const SceneHandlePassage* to = node._connections[c].To();
            if (!to || !to->Handle())
                engine::Log::Error(graph + ": connection " + std::to_string(c) + " of node " +
                                   std::to_string(i) + " (" + node.Handle()->ToString() +
                                   ") leads to no scene");
        }
    }
    // An unset entry passage is not reported, just one without a scene handle.
    const SceneHandlePassage* entry = _entryNode.Connection();
    if (entry && !entry->Handle())
        engine::Log::Error(graph + ": the entry passage belongs to no scene handle");
}

void WorldGraph::OnLoaded() {
    RebuildNodeMap();
    ReportBrokenReferences();
}

void WorldGraph::OnCloned(const engine::DataAsset&) {
    RebuildNodeMap();
}

}  // namespace brindle
