/*
 * Checks how a linear walk over a graph of scene handles behaves on chains, loops, dead ends,
 * duplicate nodes, shared GUIDs and scene paths. Each graph test makes handles with GraphBuilder,
 * joins them with Graph and mostly reads the result through a LinearResolver, comparing handles by
 * name. The builder owns the handles, passages and graph, so it must outlive the resolver and any
 * raw pointer taken from it. The last test leaves graphs aside and looks at one handle's typed
 * properties, default passage and GUID.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/guid.h"
#include "engine/core/harness.h"
#include "scenes/scene_handle.h"
#include "scenes/world_graph.h"
#include "scenes/world_graph_resolver.h"

using namespace brindle;

namespace {

// Graphs built in code: handles A, B, C, ... each with passages "in" and "out"; a connection
// from X to Y leads from X's "out" to Y's "in". The harness gives the log.
class GraphBuilder {
  public:
    // Creates the passages in the fixed order "in", "out", which In and Out rely on when they
    // index 0 and 1. The returned pointer stays valid as more handles are added, because the
    // vector moves only the owning pointers.
    SceneHandle* Handle(const std::string& name, std::string guid = {}, bool hasReference = true) {
        auto h = std::make_unique<SceneHandle>();
        h->set_name(name);
        h->_buildPath = "scenes/" + name + ".json";
        h->_buildHasRefernece = hasReference;
        // Without a GUID argument the handle keeps the one it was created with, so tests that pass
        // none do not run into the duplicate check.
        if (!guid.empty()) h->_guid._guid = guid;
        for (const char* id : {"in", "out"}) {
            auto p = std::make_unique<SceneHandlePassage>();
            p->set_name(id);
            p->_handle = h.get();
            // The handle gets a plain pointer; passages_ is what keeps the passage alive.
            h->_passages.emplace_back(p.get());
            passages_.push_back(std::move(p));
        }
        handles_.push_back(std::move(h));
        return handles_.back().get();
    }
    static SceneHandlePassage* In(SceneHandle* h) { return h->_passages[0].get(); }
    static SceneHandlePassage* Out(SceneHandle* h) { return h->_passages[1].get(); }

    // Nodes in order; `next[i]` lists the targets of node i's connections.
    WorldGraph* Graph(SceneHandle* entry, const std::vector<SceneHandle*>& nodes,
                      const std::vector<std::vector<SceneHandle*>>& next) {
        // Replaces and destroys the previous graph, so a second call invalidates the pointer an
        // earlier call returned.
        graph_ = std::make_unique<WorldGraph>();
        graph_->set_name("test_graph");
        if (entry) graph_->_entryNode._connection = In(entry);
        for (size_t i = 0; i < nodes.size(); ++i) {
            WorldGraph::Node n;
            // A null node is allowed, but its `next` list must be empty, since Out would
            // dereference it.
            n._sceneHandle = nodes[i];
            // `next` may be shorter than `nodes`; the remaining nodes get no connections.
            if (i < next.size())
                for (SceneHandle* to : next[i]) n._connections.push_back({Out(nodes[i]), In(to)});
            graph_->_nodes.push_back(n);
        }
        // Runs after the last node is added, so that the map covers the whole list.
        graph_->RebuildNodeMap();
        return graph_.get();
    }

  private:
    std::vector<std::unique_ptr<SceneHandle>> handles_;
    std::vector<std::unique_ptr<SceneHandlePassage>> passages_;
    // Declared last, so it is destroyed before the passages and handles it points to.
    std::unique_ptr<WorldGraph> graph_;
};

std::vector<std::string> Names(const std::vector<SceneHandle*>& handles) {
    std::vector<std::string> out;
    for (SceneHandle* h : handles) out.push_back(h ? h->name() : "null");
    return out;
}

// A failed result has no handle to name, so it is tested first and turned into "fail".
std::string NextOf(const LinearResolver& r, SceneHandle* h) {
    auto res = r.ResolveNext(h);
    return res ? res.connectedHandle->name() : "fail";
}
std::string PreviousOf(const LinearResolver& r, SceneHandle* h) {
    auto res = r.ResolvePrevious(h);
    return res ? res.connectedHandle->name() : "fail";
}

class WorldGraphTest : public ::testing::Test {
  protected:
    // Declared before the builder, so it is already running when handles are created and outlasts
    // them.
    engine::Harness harness;
    GraphBuilder b;
};

TEST_F(WorldGraphTest, ChainBackToTheEntryEndsBeforeRepeatingAndGivesTheEntryAPrevious) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B"), *C = b.Handle("C");
    LinearResolver r(b.Graph(A, {A, B, C}, {{B}, {C}, {A}}));

    EXPECT_EQ(Names(r.CollectScenes(false).ToVector()), (std::vector<std::string>{"A", "B", "C"}));
    // C's connection leads back to A, which makes C the scene before the entry.
    EXPECT_EQ(PreviousOf(r, A), "C");
    EXPECT_EQ(PreviousOf(r, B), "A");
    EXPECT_EQ(NextOf(r, C), "A");

    // The infinite chain repeats for as long as it is read.
    std::vector<std::string> read;
    // Seven reads are two full rounds of three and the start of a third. The break is needed, as
    // this sequence has no end of its own.
    for (SceneHandle* h : r.CollectScenes(true)) {
        read.push_back(h->name());
        if (read.size() == 7) break;
    }
    EXPECT_EQ(read, (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A"}));

    // Previous of A: the own passage is A's entry side, the connected passage is C's exit.
    auto prev = r.ResolvePrevious(A);
    EXPECT_EQ(prev.ownPassage.get(), GraphBuilder::In(A));
    EXPECT_EQ(prev.connectedPassage.get(), GraphBuilder::Out(C));
    auto next = r.ResolveNext(A);
    EXPECT_EQ(next.ownPassage.get(), GraphBuilder::Out(A));
    EXPECT_EQ(next.connectedPassage.get(), GraphBuilder::In(B));
}

TEST_F(WorldGraphTest, ChainWithoutAWayBack) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B"), *C = b.Handle("C");
    LinearResolver r(b.Graph(A, {A, B, C}, {{B}, {C}, {}}));
    EXPECT_EQ(PreviousOf(r, A), "fail");
    EXPECT_EQ(PreviousOf(r, B), "A");
    EXPECT_EQ(PreviousOf(r, C), "B");
    EXPECT_EQ(NextOf(r, C), "fail");
    // Asking for the infinite chain still gives a finite one when no connection closes a loop.
    EXPECT_EQ(Names(r.CollectScenes(true).ToVector()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(WorldGraphTest, OnlyTheFirstConnectionIsFollowed) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B"), *C = b.Handle("C");
    // A lists C before B, so the chain is A, C. B has an incoming connection, yet no previous
    // scene, because that connection is not A's first.
    LinearResolver r(b.Graph(A, {A, B, C}, {{C, B}, {}, {}}));
    EXPECT_EQ(NextOf(r, A), "C");
    EXPECT_EQ(PreviousOf(r, C), "A");
    EXPECT_EQ(PreviousOf(r, B), "fail");
    EXPECT_EQ(Names(r.CollectScenes(false).ToVector()), (std::vector<std::string>{"A", "C"}));
}

// Chains that cycle without coming back to where a walk started must still end.
TEST_F(WorldGraphTest, WalksEndForLoopsThatDoNotPassTheStart) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B"), *C = b.Handle("C"), *D = b.Handle("D");
    // A -> B -> C -> B ..., and D is a node the chain never reaches.
    LinearResolver r(b.Graph(A, {A, B, C, D}, {{B}, {C}, {B}, {A}}));
    EXPECT_EQ(Names(r.CollectScenes(false).ToVector()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(PreviousOf(r, D), "fail");
    // D does connect to A, but D is not on the chain from the entry, so it does not count as A's
    // previous.
    EXPECT_EQ(PreviousOf(r, A), "fail");
    // Both A and C lead to B; the answer is A, which comes earlier in the chain.
    EXPECT_EQ(PreviousOf(r, B), "A");
    EXPECT_EQ(PreviousOf(r, C), "B");

    // A scene that leads to itself.
    GraphBuilder self;
    SceneHandle* S = self.Handle("S");
    LinearResolver selfLoop(self.Graph(S, {S}, {{S}}));
    EXPECT_EQ(Names(selfLoop.CollectScenes(false).ToVector()), (std::vector<std::string>{"S"}));
    EXPECT_EQ(PreviousOf(selfLoop, S), "S");
}

TEST_F(WorldGraphTest, GuidLookupFallsBackToTheEntry) {
    SceneHandle *A = b.Handle("A", "guid-a"), *B = b.Handle("B", "guid-b");
    LinearResolver r(b.Graph(A, {A, B}, {{B}}));
    EXPECT_EQ(r.ResolveGUID("guid-b").connectedHandle.get(), B);
    // A GUID that is found gives the handle alone, while the fallback below also carries the entry
    // passage.
    EXPECT_FALSE(r.ResolveGUID("guid-b").connectedPassage.assigned());
    for (const char* guid : {"", "unknown"}) {
        auto res = r.ResolveGUID(guid);
        ASSERT_TRUE(res) << guid;
        EXPECT_EQ(res.connectedHandle.get(), A);
        EXPECT_EQ(res.connectedPassage.get(), GraphBuilder::In(A));
    }

    // Another asset standing for B (same GUID) finds B's node.
    SceneHandle* otherB = b.Handle("B_copy", "guid-b");
    EXPECT_EQ(PreviousOf(r, otherB), "A");
    // B's node is found but has no connections: `next` holds a list for A only.
    EXPECT_EQ(NextOf(r, otherB), "fail");
}

TEST_F(WorldGraphTest, WithoutAnEntryNothingIsCollectedAndUnknownGuidsFail) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B");
    LinearResolver r(b.Graph(nullptr, {A, B}, {{B}}));
    EXPECT_FALSE(r.ResolveEntryPoint());
    // With no entry there is nothing to fall back to, unlike in the test above.
    EXPECT_FALSE(r.ResolveGUID("nothing"));
    EXPECT_TRUE(r.CollectScenes(false).ToVector().empty());
    // The next scene comes from the node's own connections, so it resolves even without an entry.
    EXPECT_EQ(NextOf(r, A), "B");
    EXPECT_EQ(NextOf(r, nullptr), "fail");
    EXPECT_EQ(PreviousOf(r, nullptr), "fail");
}

TEST_F(WorldGraphTest, NodeMapKeepsTheFirstOfDuplicateNodesAndSkipsEmptyOnes) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B"), *C = b.Handle("C");
    // A is listed twice with different targets, B first and C second. Only the first listing may
    // count, so C must stay unknown to the map.
    WorldGraph* g = b.Graph(A, {A, nullptr, B, A}, {{B}, {}, {}, {C}});
    EXPECT_TRUE(harness.HasLog(
        engine::LogType::Info,
        "There is duplicate entries of SceneHandle's in nodes list, they will be ignored"));
    EXPECT_EQ(Names(g->GetAllSceneHandles()), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(g->GetConnections(A).size(), 1u);
    EXPECT_EQ(g->GetConnections(A)[0].To(), GraphBuilder::In(B));
    // Asking about a handle outside the graph gives an empty list, not an error.
    EXPECT_TRUE(g->GetConnections(C).empty());
    EXPECT_FALSE(g->ContainsNode(C));
}

TEST_F(WorldGraphTest, DuplicateGuidsAreAnArgumentErrorNamingTheGraphAndHandles) {
    SceneHandle *A = b.Handle("A", "same"), *B = b.Handle("B", "same");
    // Building the graph accepts the shared GUID; the error is expected only once a resolver is
    // made, so this stays outside the try block.
    WorldGraph* g = b.Graph(A, {A, B}, {{B}});
    try {
        LinearResolver r(g);
        FAIL() << "expected an argument error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "WorldGraph test_graph: scene handles A and B have the same GUID same");
    }
    // The static form must throw from the call itself, since the returned sequence is not read
    // here.
    EXPECT_THROW(LinearResolver::CollectScenes(g, false), std::invalid_argument);
}

TEST_F(WorldGraphTest, ScenePathLookupNeedsABuildReferenceAndIgnoresCase) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B", {}, false);
    LinearResolver r(b.Graph(A, {A, B}, {{B}}));
    SceneHandle* found = nullptr;
    EXPECT_TRUE(r.TryGetHandleFromScenePath("Scenes/A.JSON", found));
    EXPECT_EQ(found, A);
    // `found` still holds A from the lookup above, so the null check proves that a failed lookup
    // clears it.
    EXPECT_FALSE(r.TryGetHandleFromScenePath("scenes/B.json", found));
    EXPECT_EQ(found, nullptr);
}

// Connections to passages that are gone end the chain instead of crashing it.
TEST_F(WorldGraphTest, ConnectionToAMissingPassageLeadsNowhere) {
    SceneHandle *A = b.Handle("A"), *B = b.Handle("B");
    WorldGraph* g = b.Graph(A, {A, B}, {{B}});
    g->_nodes[0]._connections[0]._to = nullptr;
    LinearResolver r(g);
    EXPECT_EQ(NextOf(r, A), "fail");
    // A itself is still collected; only the step beyond it is lost.
    EXPECT_EQ(Names(r.CollectScenes(true).ToVector()), (std::vector<std::string>{"A"}));
}

}  // namespace

namespace {

// Empty types that differ only in their class, which is all a lookup by type needs.
class LightingProperty : public SceneHandleProperty {};
class AudioProperty : public SceneHandleProperty {};

TEST(SceneHandleTest, PropertiesByTypeAndTheDefaultPassage) {
    engine::Harness harness;
    SceneHandle handle;
    handle.set_name("level");
    LightingProperty light1, light2;
    AudioProperty audio;
    // The audio property comes first, so a lookup that ignored the type would return the wrong
    // one.
    handle._properties = {&audio, &light1, &light2};

    LightingProperty* light = nullptr;
    ASSERT_TRUE(handle.TryGetProperty(light));
    EXPECT_EQ(light, &light1);
    std::vector<LightingProperty*> lights;
    EXPECT_TRUE(handle.TryGetProperties(lights));
    EXPECT_EQ(lights, (std::vector<LightingProperty*>{&light1, &light2}));

    // `light` and `lights` still hold the earlier results, so these checks show that a failed
    // lookup resets its output.
    handle._properties = {&audio};
    EXPECT_FALSE(handle.TryGetProperty(light));
    EXPECT_EQ(light, nullptr);
    EXPECT_FALSE(handle.TryGetProperties(lights));
    EXPECT_TRUE(lights.empty());

    auto passage = SceneHandlePassage::CreateDefault(&handle);
    EXPECT_EQ(passage->name(), "Entry");
    EXPECT_EQ(passage->Handle(), &handle);
    // Each handle made in code gets an identity of its own.
    EXPECT_TRUE(engine::IsGuidText(handle.GUID()));
    EXPECT_NE(handle.GUID(), SceneHandle().GUID());
}

}  // namespace
