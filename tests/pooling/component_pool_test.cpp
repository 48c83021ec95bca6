// Component and record pools over live scene objects: reuse, the inactive limit, double releases,
// the element callbacks and taking everything back at once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "pooling/component_pool.h"
#include "pooling/pool_element_behaviour.h"
#include "pooling/pooling_module.h"

using namespace brindle;

namespace {

// Points at the running test's journal and is null between tests, so element callbacks that arrive
// after TearDown are dropped instead of being written to a vector that is going away.
std::vector<std::string>* g_calls = nullptr;

class Marker : public engine::Component {
  public:
    int _tag = 0;
};

// Writes each pool callback to the journal. The suffix added when Pool() is null means that
// comparing the plain strings also proves the pool was set during every callback.
class Journaled : public PoolElementBehaviour {
  public:
    void OnCreateInPool() override { Note("create"); }
    void OnGetInPool() override { Note("get"); }
    void OnReleaseInPool() override { Note("release"); }
    void OnDestroyInPool() override { Note("destroy"); }

  private:
    void Note(const char* what) {
        if (g_calls) g_calls->push_back(std::string(what) + (Pool() ? "" : " (no pool)"));
    }
};

class ComponentPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is a singleton while SetUp runs for each test, so it has to accept the same
        // type names being registered again.
        engine::TypeRegistry& reg = engine::TypeRegistry::Instance();
        pooling::RegisterTypes(reg);
        reg.Register<Marker, engine::Component>("tests.Marker", "tests")
            .Field("_tag", &Marker::_tag);
        reg.Register<Journaled, PoolElementBehaviour>("tests.Journaled", "tests");
        harness.runtime().CreateScene("level");
        g_calls = &calls;
    }
    void TearDown() override { g_calls = nullptr; }

    // The returned component is what a pool copies from; the name given here also shows up in the
    // pool's parent, as in "Coin_pool".
    template <class T>
    T* MakeSource(const char* name) {
        return engine::SceneObject::Create(name)->AddComponent<T>();
    }
    // Counts direct children, whether active or not, so waiting elements are included.
    static int ChildrenOf(engine::Transform* parent) {
        return static_cast<int>(parent->sceneObject()->children().size());
    }

    // Declared before the harness, so it is destroyed after it.
    std::vector<std::string> calls;
    engine::Harness harness;
};

TEST_F(ComponentPoolTest,
       TwentyGetsThenReleasesWaitUnderTheParentAndTheLastReleasedComesBackFirst) {
    // With a null parent the pool makes its own, named after the source and placed under the
    // shared "pools_v2" object.
    ComponentPool<Marker> pool(MakeSource<Marker>("Coin"), nullptr);
    ASSERT_NE(pool.Parent(), nullptr);
    EXPECT_EQ(pool.Parent()->sceneObject()->name(), "Coin_pool");
    EXPECT_EQ(pool.Parent()->sceneObject()->parent()->name(), "pools_v2");

    std::vector<Marker*> taken;
    for (int i = 0; i < 20; ++i) taken.push_back(pool.Get());
    EXPECT_EQ(pool.CountAll(), 20);
    EXPECT_EQ(pool.CountActive(), 20);
    for (Marker* m : taken) EXPECT_TRUE(m->sceneObject()->activeSelf());

    for (Marker* m : taken) {
        // Detaching first makes the child count below meaningful: only Release can have put the
        // elements back under the parent.
        m->sceneObject()->SetParent(nullptr);  // wandered off while in use
        pool.Release(m);
    }
    EXPECT_EQ(pool.CountInactive(), 20);
    EXPECT_EQ(pool.CountActive(), 0);
    EXPECT_EQ(ChildrenOf(pool.Parent()), 20);
    for (Marker* m : taken) EXPECT_FALSE(m->sceneObject()->activeSelf());

    Marker* again = pool.Get();
    // Waiting elements are handed out last in, first out, and the total stays at 20 because
    // nothing new was made.
    EXPECT_EQ(again, taken.back());
    EXPECT_EQ(pool.CountAll(), 20);
    EXPECT_TRUE(again->sceneObject()->activeSelf());
}

TEST_F(ComponentPoolTest, ReleasesBeyondMaxSizeAreDestroyed) {
    PoolConfig config;
    // The limit applies to waiting instances, not to those in use, so three can still be taken out
    // at once.
    config.maxSize = 2;
    ComponentPool<Marker> pool(MakeSource<Marker>("Coin"), nullptr, config);
    Marker* a = pool.Get();
    Marker* b = pool.Get();
    Marker* c = pool.Get();
    engine::Ref<engine::SceneObject> third(c->sceneObject());
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
    // A step lets the destruction of the third object take effect before its reference is checked.
    harness.Step();
    EXPECT_EQ(pool.CountInactive(), 2);
    // The destroyed instance leaves the total as well: 3 made, 1 destroyed, 2 left.
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(third.get(), nullptr);
    EXPECT_EQ(ChildrenOf(pool.Parent()), 2);
}

TEST_F(ComponentPoolTest, ASecondReleaseIsRefusedAndTheInstanceWaitsOnce) {
    ComponentPool<Marker> pool(MakeSource<Marker>("Coin"), nullptr);
    Marker* m = pool.Get();
    pool.Release(m);
    EXPECT_THROW(pool.Release(m), std::logic_error);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.Get(), m);
    // Had the refused release stored the instance twice, this second Get would hand the same one
    // to two users.
    EXPECT_NE(pool.Get(), m);
}

TEST_F(ComponentPoolTest, ElementsHearEveryStepWithTheirPoolSet) {
    PoolConfig config;
    config.maxSize = 1;
    ComponentPool<Journaled> pool(MakeSource<Journaled>("Fx"), nullptr, config);
    Journaled* a = pool.Get();
    Journaled* b = pool.Get();
    EXPECT_EQ(a->Pool(), &pool);
    a->ReturnToPool();
    b->ReturnToPool();  // the pool is full: destroyed
    pool.Clear();       // destroys the one waiting
    // The third pair of entries shows that a surplus element hears its release before it is
    // destroyed: the first "release" is a, then "release" and "destroy" are b, and the last
    // "destroy" is a again, from Clear.
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "get", "create", "get", "release",
                                               "release", "destroy", "destroy"}));
    EXPECT_EQ(pool.CountAll(), 0);

    PoolConfig silent;
    // Without abstraction support the pool neither calls the element nor tells it which pool it
    // belongs to.
    silent.abstractionSupport = false;
    ComponentPool<Journaled> quiet(MakeSource<Journaled>("Quiet"), nullptr, silent);
    calls.clear();
    Journaled* q = quiet.Get();
    quiet.Release(q);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(q->Pool(), nullptr);
}

TEST_F(ComponentPoolTest, ScopedGetReleasesAtTheEndOfTheScope) {
    ComponentPool<Marker> pool(MakeSource<Marker>("Coin"), nullptr);
    {
        Marker* m = nullptr;
        // The returned guard must be kept in a named variable; a discarded temporary would release
        // the element at the end of this statement.
        auto scope = pool.Get(m);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(pool.CountActive(), 1);
    }
    EXPECT_EQ(pool.CountActive(), 0);
    EXPECT_EQ(pool.CountInactive(), 1);
}

TEST_F(ComponentPoolTest, ReleaseAllHandsEveryRecordedElementBackForReuse) {
    ComponentRecordPool<Marker> pool(MakeSource<Marker>("Coin"), nullptr);
    std::vector<Marker*> taken{pool.Get(), pool.Get(), pool.Get()};
    EXPECT_EQ(pool.ActiveElements().size(), 3u);
    // A single release also takes the element off the record, so ReleaseAll does not try to
    // release it a second time.
    pool.Release(taken[1]);
    EXPECT_EQ(pool.ActiveElements().size(), 2u);

    pool.ReleaseAll();
    EXPECT_TRUE(pool.ActiveElements().empty());
    EXPECT_EQ(pool.CountActive(), 0);
    EXPECT_EQ(pool.CountInactive(), 3);
    for (Marker* m : taken) EXPECT_FALSE(m->sceneObject()->activeSelf());
    // Reused, not made anew.
    for (int i = 0; i < 3; ++i) pool.Get();
    EXPECT_EQ(pool.CountAll(), 3);

    // All three elements are out again at this point, so Clear has to drop the ones in use from
    // the count and the record, not just waiting ones.
    pool.Clear();
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_TRUE(pool.ActiveElements().empty());
}

TEST_F(ComponentPoolTest, ARecordPoolGoneWithElementsOutSaysSo) {
    {
        ComponentRecordPool<Marker> pool(MakeSource<Marker>("Coin"), nullptr);
        // The element is deliberately left out, so the pool's destructor at the closing brace has
        // something to report.
        pool.Get();
    }
    EXPECT_TRUE(harness.HasLog(engine::LogType::Error,
                               "Active elements in ComponentRecordPool(Coin) were not released!"));
}

TEST_F(ComponentPoolTest, InstancesDestroyedBehindThePoolAreNeverHandedOut) {
    ComponentPool<Marker> pool(MakeSource<Marker>("Coin"), nullptr);
    Marker* m = pool.Get();
    pool.Release(m);
    // The instance dies while it waits, without the pool being told.
    engine::Object::DestroyImmediate(m->sceneObject());
    Marker* fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(engine::Object::IsAlive(fresh));
    // One and not two: the dead instance is discarded from the total when Get passes over it and
    // makes a new one.
    EXPECT_EQ(pool.CountAll(), 1);
}

}  // namespace
