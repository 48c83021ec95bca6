/*
 * Drives a runtime frame by frame and checks the order of component callbacks, how activity and
 * transforms pass down the hierarchy, and who hears of hierarchy changes. Recorder components
 * append "tag:callback" to one list reached through a global pointer, and the tests compare it
 * with the exact sequence expected, clearing it between steps. The pointer is set before the
 * runtime is made and cleared after the runtime is gone, because teardown still calls components.
 * The asset test needs no runtime and works on a database of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
    std::string tag;
    void Note(const std::string& what) {
        if (g_calls) g_calls->push_back(tag + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void FixedUpdate() override { Note("fixed"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

struct Early : Recorder {
    // The engine reads this constant from the component's type; a lower number runs earlier, and
    // -100 puts it ahead of a plain Recorder.
    static constexpr int kExecutionOrder = -100;
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        g_calls = &calls;
        rt = std::make_unique<Runtime>();
        scene = rt->CreateScene("test");
    }
    void TearDown() override {
        rt.reset();
        g_calls = nullptr;
    }
    std::vector<std::string> calls;
    std::unique_ptr<Runtime> rt;
    Scene* scene = nullptr;
};

TEST_F(LifecycleTest, OrderOfCallbacksOverFramesAndDestroy) {
    SceneObject* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>();
    r->tag = "r";
    // tag is set after OnCreate/OnEnable ran; they were recorded with an empty tag
    EXPECT_EQ(calls, (std::vector<std::string>{":create", ":enable"}));
    calls.clear();
    rt->Frame();  // 1/60 s: no physics step yet (0.02 s)
    EXPECT_EQ(calls, (std::vector<std::string>{"r:start", "r:update", "r:late"}));
    calls.clear();
    rt->Frame();  // 2/60 > 0.02: one physics step
    // Start is not repeated, and the physics step runs before Update. Two frames make about 0.033
    // s, enough for one step of 0.02 s but not for two.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:fixed", "r:update", "r:late"}));
    calls.clear();
    // Destruction has two stages: OnDisable runs at once, OnDestroy and the release wait for the
    // next frame. That is why the raw pointer can still be wrapped in a Ref below.
    Object::Destroy(o);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:disable"}));
    Ref<SceneObject> ref(o);
    EXPECT_FALSE(ref);  // reads as null as soon as destruction is asked for
    EXPECT_NE(ref.getEvenIfDestroying(), nullptr);
    rt->Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:disable", "r:destroy"}));
    EXPECT_EQ(ref.getEvenIfDestroying(), nullptr);
}

TEST_F(LifecycleTest, ExecutionOrderAndInactiveObjects) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    // The plain component is added first, so order of creation alone would put "late" in front.
    a->AddComponent<Recorder>()->tag = "late";
    b->AddComponent<Early>()->tag = "early";
    rt->Frame();
    calls.clear();
    rt->Frame();
    std::vector<std::string> updates;
    for (auto& c : calls)
        if (c.find(":update") != std::string::npos) updates.push_back(c);
    EXPECT_EQ(updates, (std::vector<std::string>{"early:update", "late:update"}));

    calls.clear();
    SceneObject* parent = SceneObject::Create("p");
    parent->SetActive(false);
    SceneObject* child = SceneObject::CreateChild("c", parent);
    // Being dormant puts off OnCreate, so the tag set below is in place when it runs and the
    // record reads "c:create", not ":create".
    auto* rc = child->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());  // dormant under an inactive parent
    rc->tag = "c";
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:create", "c:enable"}));
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), rc);
    parent->SetActive(false);
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(true), rc);
}

TEST_F(LifecycleTest, TransformHierarchy) {
    SceneObject* p = SceneObject::Create("p");
    SceneObject* c = SceneObject::CreateChild("c", p);
    p->transform()->set_position({10, 0, 0});
    p->transform()->set_rotation(Euler(0, 90, 0));
    c->transform()->set_localPosition({0, 0, 1});
    // Local (0, 0, 1) turned by the parent's yaw of 90 becomes (1, 0, 0); added to the parent's
    // (10, 0, 0) it gives (11, 0, 0).
    const Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 11, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    const Vector3 fwd = p->transform()->forward();
    EXPECT_NEAR(fwd.x, 1, 1e-5);  // yaw 90 turns forward (+z) to the right (+x)
    const Vector3 e = EulerAngles(Euler(10, 20, 30));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    // True keeps the world position while the parent goes; keeping the local one would put x at 0.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, 11, 1e-4);
}

TEST_F(LifecycleTest, HierarchyChangesReachTheMovedTreeAndTheTreesAboveIt) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* a1 = SceneObject::CreateChild("a1", a);
    SceneObject* b = SceneObject::Create("b");
    SceneObject* m = SceneObject::Create("m");
    SceneObject* m1 = SceneObject::CreateChild("m1", m);
    std::vector<std::string> heard;
    for (SceneObject* o : {a, a1, b, m, m1}) {
        o->ParentChanged().Add([&heard, o](SceneObject* moved) {
            heard.push_back(o->name() + " parent " + moved->name());
        });
        o->ChildrenChanged().Add([&heard, o](SceneObject* moved) {
            heard.push_back(o->name() + " children " + moved->name());
        });
    }
    // News of a new parent goes down from the moved object through its descendants; news of
    // changed children goes up from the parent through its ancestors.
    m->SetParent(a1);
    // A direct move from one parent to another tells the moved tree once, then the old ancestors,
    // then the new.
    m->SetParent(b);
    m->SetParent(b);  // no change, no news
    SceneObject::CreateChild("n", m1);
    m->transform()->SetParent(nullptr, true);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "m parent m", "m1 parent m", "a1 children m", "a children m",  // into a1
                         "m parent m", "m1 parent m", "a1 children m", "a children m",  // out
                         "b children m",                                                // in b
                         "m1 children n", "m children n", "b children n",  // a new object
                         "m parent m", "m1 parent m", "b children m"}));   // to the root
}

}  // namespace

namespace {

struct PlainAsset : engine::DataAsset {};

TEST(AssetOwnership, DestroyingADatabaseAssetRemovesItOnceAndReplacingKeepsFileListsValid) {
    engine::AssetDatabase db("unused");
    auto* a = db.Add("models/a.json", std::make_unique<PlainAsset>());
    engine::Ref<engine::DataAsset> ref(a);
    engine::Object::Destroy(a);
    EXPECT_FALSE(ref);
    EXPECT_EQ(db.Find("models/a.json"), nullptr);
    auto* b1 = db.Add("models/b.json", std::make_unique<PlainAsset>());
    engine::Ref<engine::DataAsset> old(b1);
    // Adding under a path in use destroys the former asset; the file's list must then hold b2
    // alone, as a pointer to b1 would dangle.
    auto* b2 = db.Add("models/b.json", std::make_unique<PlainAsset>());
    EXPECT_FALSE(old);
    EXPECT_EQ(db.LoadFile("models/b.json"), std::vector<engine::DataAsset*>{b2});
    db.Clear();  // nothing freed twice (asan preset)
}

}  // namespace

namespace {

struct SeesChildren : engine::Component {
    // -1 stands for OnCreate not having run, which a count of 0 could not tell apart.
    int activeChildrenAtCreate = -1;
    void OnCreate() override {
        activeChildrenAtCreate = 0;
        for (const auto& c : sceneObject()->children())
            activeChildrenAtCreate += c->activeInHierarchy();
    }
};

TEST_F(LifecycleTest, ComponentsWakingUpSeeTheirActiveChildren) {
    SceneObject* parent = SceneObject::Create("p");
    parent->SetActive(false);
    SceneObject::CreateChild("a", parent);
    SceneObject::CreateChild("b", parent)->SetActive(false);
    auto* c = parent->AddComponent<SeesChildren>();
    parent->SetActive(true);
    // Only "a" counts, as "b" is switched off itself. A 0 would mean the parent's components woke
    // before its children had become active.
    EXPECT_EQ(c->activeChildrenAtCreate, 1);
}

// A component failing in its lifecycle callbacks, the way one whose event reference is empty fails
// both where it subscribes and where it unsubscribes.
struct Failing : Recorder {
    std::string failIn;
    void Fail(const std::string& what) {
        Note(what);
        if (failIn == what || failIn == "all")
            throw NullReferenceError("Event reference has no member");
    }
    void OnEnable() override { Fail("enable"); }
    void OnDisable() override { Fail("disable"); }
    void OnDestroy() override { Fail("destroy"); }
};

TEST_F(LifecycleTest, ACallbackThatThrowsIsReportedAndTheRestOfTheSceneGoesOn) {
    std::vector<std::string> logged;
    auto token = Log::MessageReceived().Add(
        [&](const std::string& text, const std::string&, LogType) { logged.push_back(text); });
    SceneObject* holder = SceneObject::Create("holder");
    // Inactive while it is set up, so failIn and the tags are in place before any callback runs.
    holder->SetActive(false);
    auto* failing = holder->AddComponent<Failing>();
    failing->tag = "f";
    failing->failIn = "all";
    holder->AddComponent<Recorder>()->tag = "r";
    holder->SetActive(true);
    // The failing OnEnable is reported and the component disabled (its OnDisable fails too, and is
    // reported); its neighbour still wakes up.
    EXPECT_EQ(calls, (std::vector<std::string>{"f:create", "f:enable", "f:disable", "r:create",
                                               "r:enable"}));
    EXPECT_FALSE(failing->enabled());
    EXPECT_EQ(logged.size(), 2u);
    calls.clear();
    // Teardown from the runtime's destructor, where an escaping exception ends the program.
    failing->failIn = "destroy";
    rt.reset();
    // The failing component was disabled earlier and gets no second OnDisable; its throwing
    // OnDestroy does not keep the neighbour from its own.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:disable", "f:destroy", "r:destroy"}));
    EXPECT_EQ(logged.size(), 3u);
    // The listener refers to the local list, and Log outlives this test, so it must be removed
    // before that list goes.
    Log::MessageReceived().Remove(token);
}

}  // namespace
