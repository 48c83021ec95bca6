/*
 * Answers lookups from an index of handles and GUIDs taken once at construction, and reads
 * connections and the entry from the graph on each call. LinearResolver goes forward along a
 * node's first connection; to go back, it walks the chain from the entry until it meets the scene.
 * Chain iterators produce that walk lazily, calling ResolveEntryPoint once and ResolveNext for
 * each step. A scene that cannot be found gives a failed result, while a null graph or a repeated
 * GUID throws from the constructor.
 */
#include "scenes/world_graph_resolver.h"

#include <stdexcept>

#include "scenes/scene_manager.h"

namespace brindle {

WorldGraphResolver::WorldGraphResolver(WorldGraph* g) : graph(g) {
    if (!g) throw std::invalid_argument("WorldGraphResolver: no world graph given");
    for (SceneHandle* handle : g->GetAllSceneHandles()) {
        allHandles.emplace_back(handle);
        const std::string guid = handle->GUID();
        // emplace leaves an existing entry alone, so on a duplicate `it` points at the earlier
        // handle, which the message names beside the new one.
        const auto [it, added] = _guids.emplace(guid, handle);
        if (!added)
            throw std::invalid_argument("WorldGraph " + g->name() + ": scene handles " +
                                        it->second->ToString() + " and " + handle->ToString() +
                                        " have the same GUID " + guid);
    }
}

WorldGraphResolver::ResolveResult WorldGraphResolver::ResolveEntryPoint() const {
    WorldGraph* g = graph.get();
    SceneHandlePassage* passage = nullptr;
    // An entry passage that belongs to no handle cannot be entered either.
    if (!g || !g->TryGetEntryPoint(passage) || !passage->Handle()) return ResolveResult::Fail();
    // No own passage is given, since no connection inside the graph was followed to get here.
    return ResolveResult::Success(nullptr, passage->Handle(), passage);
}

bool WorldGraphResolver::TryGetHandleFromScenePath(const std::string& scenePath,
                                                   SceneHandle*& handle) const {
    for (const auto& h : allHandles)
        if (SceneHandle* candidate = h.get();
            candidate && SceneManager::Compare(candidate, scenePath)) {
            handle = candidate;
            return true;
        }
    handle = nullptr;
    return false;
}

WorldGraphResolver::ResolveResult WorldGraphResolver::ResolveGUID(const std::string& guid) const {
    const auto it = _guids.find(guid);
    // A known GUID whose handle object has gone is treated like an unknown one.
    if (it != _guids.end() && it->second)
        return ResolveResult::Success(nullptr, it->second.get(), nullptr);
    return ResolveEntryPoint();
}

// ResolvePrevious compares handles by address, so another object for the same scene must first be
// swapped for the graph's own. An unknown handle passes through unchanged.
SceneHandle* WorldGraphResolver::CanonicalStart(SceneHandle* startFrom) const {
    if (!startFrom) return nullptr;
    const auto it = _guids.find(startFrom->GUID());
    if (it != _guids.end() && it->second) return it->second.get();
    return startFrom;
}

WorldGraphResolver::ResolveResult LinearResolver::ResolveNext(SceneHandle* startFrom) const {
    startFrom = CanonicalStart(startFrom);
    const WorldGraph* g = graph.get();
    if (!startFrom || !g) return ResolveResult::Fail();
    const WorldGraph::Node* node = g->FindNode(startFrom);
    if (!node || node->ConnectionsCount() == 0) return ResolveResult::Fail();
    // Further connections are ignored: a node leading to B and then C resolves to B.
    const WorldGraph::Connection& c = (*node)[0];
    // A connection to a missing passage leads nowhere (the graph reported it when it loaded).
    if (!c.To() || !c.To()->Handle()) return ResolveResult::Fail();
    return ResolveResult::Success(c.From(), c.To()->Handle(), c.To());
}

WorldGraphResolver::ResolveResult LinearResolver::ResolvePrevious(SceneHandle* startFrom) const {
    startFrom = CanonicalStart(startFrom);
    const WorldGraph* g = graph.get();
    if (!startFrom || !g || !g->ContainsNode(startFrom)) return ResolveResult::Fail();
    // The chain is deterministic: once a scene comes round a second time without having led to
    // `startFrom`, it never will, so the walk ends there.
    std::unordered_set<const SceneHandle*> seen;
    SceneHandle* previous = nullptr;
    // The repeating chain is needed to find what precedes the entry. For A→B→C→A and start A, the
    // first A has no previous, but the second arrives with previous C, so C is the answer; a
    // finite chain would stop at C.
    for (SceneHandle* current : CollectScenes(true)) {
        if (current == startFrom && previous) {
            const WorldGraph::Node* node = g->FindNode(previous);
            if (node && node->ConnectionsCount() > 0) {
                const WorldGraph::Connection& c = (*node)[0];
                // The connection is read backwards here: its To side is the start scene's own
                // passage and its From side the connected one.
                if (c.From() && c.From()->Handle())
                    return ResolveResult::Success(c.To(), c.From()->Handle(), c.From());
                return ResolveResult::Success(c.To(), previous, c.From());
            }
        }
        // Must follow the match test, or the second visit to the entry would end the walk before
        // it could match.
        if (!seen.insert(current).second) break;
        previous = current;
    }
    return ResolveResult::Fail();
}

LinearResolver::Chain LinearResolver::CollectScenes(bool allowInfiniteCollection) const {
    return Chain(nullptr, this, allowInfiniteCollection);
}

LinearResolver::Chain LinearResolver::CollectScenes(WorldGraph* graph,
                                                    bool allowInfiniteCollection) {
    auto resolver = std::make_shared<const LinearResolver>(graph);
    // Taken before the move, because the order in which call arguments are evaluated is
    // unspecified and get() could otherwise return null.
    const LinearResolver* raw = resolver.get();
    return Chain(std::move(resolver), raw, allowInfiniteCollection);
}

std::vector<SceneHandle*> LinearResolver::Chain::ToVector() const {
    std::vector<SceneHandle*> out;
    for (SceneHandle* h : *this) out.push_back(h);
    return out;
}

LinearResolver::Chain::iterator::iterator(const Chain* chain) : chain_(chain) {
    const ResolveResult entry = chain->resolver_->ResolveEntryPoint();
    if (entry) {
        current_ = entry.connectedHandle.get();
        entry_ = current_;
        step_ = 1;
        // Only finite chains consult seen_, so repeating ones do not fill it.
        if (!chain->infinite_) seen_.insert(current_);
        return;
    }
    // Without an entry there is nothing to start from, so the chain is empty.
    current_ = nullptr;
}

LinearResolver::Chain::iterator& LinearResolver::Chain::iterator::operator++() {
    Advance();
    return *this;
}

void LinearResolver::Chain::iterator::Advance() {
    // Advancing an iterator already at the end does nothing.
    if (!current_) return;
    const ResolveResult next = chain_->resolver_->ResolveNext(current_);
    SceneHandle* handle = next ? next.connectedHandle.get() : nullptr;
    // A→B→A yields A, B, and A→B→C→B yields A, B, C. For a repeating chain neither check runs, so
    // the reader has to stop by itself, as ResolvePrevious does with its own set.
    if (handle && !chain_->infinite_) {
        // The chain ends before it would repeat a scene: back at the entry, or in a loop that
        // does not pass it.
        if ((step_ >= 1 && handle == entry_) || !seen_.insert(handle).second) handle = nullptr;
    }
    // Null makes this iterator equal to end().
    current_ = handle;
    ++step_;
}

}  // namespace brindle
