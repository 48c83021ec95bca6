// Pools described by content: pool objects built from the "Pooling" settings at boot, particle
// effects that return themselves, universal pool objects and their references, data asset pools.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/core_module.h"
#include "engine/core/asset_database.h"
#include "engine/core/harness.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_module.h"
#include "pooling/data_asset_pool.h"
#include "pooling/pool_object.h"
#include "pooling/pool_object_reference.h"
#include "pooling/pooling_module.h"
#include "pooling/pooling_project_settings.h"
#include "pooling/universal_pool_object.h"

using namespace brindle;

namespace {

// A base, a class derived from it and a stranger to both: enough to try a requested type that
// equals the pool's target, is narrower than it, or has nothing to do with it.
class Body : public engine::Component {};
class HeavyBody : public Body {};
class Unrelated : public engine::Component {};

// One text field is enough to tell a copy of a source from a blank instance.
class Note : public engine::DataAsset {
  public:
    std::string _text;
};

// One template serves all the pools here: the particle component for the effect pool, the heavy
// body for the universal one. The effect does not loop and emits a single burst, so it stops by
// itself soon after Play, which tests must call because it does not play on awake.
const char* kEffectTemplate = R"({"objects": [{"id": 1, "name": "Burst", "components": [
    {"id": 10, "type": "engine.Rendering.ParticleSystem", "fields": {"_duration": 0.1,
        "_looping": false, "_playOnAwake": false, "_startLifetime": 0.2, "_rateOverTime": 0,
        "_burstCount": 5, "_seed": 3}},
    {"id": 11, "type": "brindle.Pooling.Runtime.PoolableParticle"},
    {"id": 12, "type": "tests.HeavyBody"}]}]})";

class PoolObjectsTest : public ::testing::Test {
  protected:
    // Prepares only the types, the scene, the template and the startup hooks. The pools themselves
    // are built during Boot, so a test has to write its pool settings before booting.
    void SetUp() override {
        engine::TypeRegistry& reg = engine::TypeRegistry::Instance();
        engine::rendering::RegisterTypes(reg);
        pooling::RegisterTypes(reg);
        reg.Register<Body, engine::Component>("tests.Body", "tests");
        reg.Register<HeavyBody, Body>("tests.HeavyBody", "tests");
        reg.Register<Unrelated, engine::Component>("tests.Unrelated", "tests");
        reg.Register<Note, engine::DataAsset>("tests.Note", "tests").Field("_text", &Note::_text);
        harness.WriteBuildList({"scenes/level.json"});
        harness.WriteFile("scenes/level.json", R"({"objects": []})");
        harness.WriteFile("templates/burst.json", kEffectTemplate);
        pooling::RegisterStartupHooks(harness.runtime());
    }

    // Two containers of pool objects; `containers` is the settings' list.
    void WritePools(const std::string& containers, const std::string& targetType = "tests.Body") {
        // A reference that starts with "#" names a sub-asset of the same file; from outside it is
        // reached as "pools/effects.json#burst". The raw string is closed and reopened around the
        // target type, so that text lands inside the JSON quotes and must be a bare type name.
        harness.WriteFile("pools/effects.json", R"({
            "type": "brindle.Pooling.Runtime.PoolObjectsContainer",
            "fields": {"_poolObjects": [{"asset": "#burst"}, {"asset": "#bodies"}]},
            "subAssets": [
                {"id": "burst", "type": "brindle.Pooling.Runtime.ParticlePoolObject",
                 "fields": {"_elementTemplate": {"asset": "templates/burst.json"},
                            "_config": {"defaultCapacity": 4, "maxSize": 8,
                                        "collectionCheck": true, "abstractionSupport": true}}},
                {"id": "bodies", "type": "brindle.Pooling.Runtime.UniversalPoolObject",
                 "fields": {"_elementTemplate": {"asset": "templates/burst.json"},
                            "_serializedTargetType": {"_type": ")" +
                                                    targetType + R"(", "_assembly": "tests"}}}]})");
        harness.WriteFile("pools/more.json", R"({
            "type": "brindle.Pooling.Runtime.PoolObjectsContainer",
            "fields": {"_poolObjects": [{"asset": "#late"}]},
            "subAssets": [{"id": "late", "type": "brindle.Pooling.Runtime.ComponentPoolObject",
                           "fields": {"_elementTemplate": {"asset": "templates/burst.json"}}}]})");
        // The list is pasted in as it stands, so it has to be valid JSON array text; it may
        // contain null, which one test uses.
        harness.WriteFile("settings/Pooling.json", R"({
            "type": "brindle.Pooling.Runtime.PoolingProjectSettings",
            "fields": {"_containers": )" + containers + "}}");
    }
    template <class T>
    T* Asset(const std::string& ref) {
        // Yields null when the asset is of another type, so callers check the result where that
        // matters. Tests also rely on Load returning the very instance that boot worked on, since
        // they look for the pool inside it.
        return dynamic_cast<T*>(harness.runtime().assets().Load(ref));
    }

    engine::Harness harness;
};

TEST_F(PoolObjectsTest, BootBuildsThePoolsUnderTheirParentsAndTheySurviveSceneLoads) {
    WritePools(R"([{"asset": "pools/effects.json"}, {"asset": "pools/more.json"}])");
    ASSERT_TRUE(harness.Boot());
    auto* burst = Asset<ParticlePoolObject>("pools/effects.json#burst");
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(burst->pool(), nullptr);
    EXPECT_EQ(burst->pool()->Parent()->sceneObject()->name(), "Burst_pool");
    // The second container is built too, so boot goes through the whole list and not just its
    // first entry.
    EXPECT_NE(Asset<ComponentPoolObject>("pools/more.json#late")->pool(), nullptr);

    PoolableParticle* p = burst->Get();
    // The element is waiting in the pool while the scene is loaded, so its survival depends on the
    // pool's parent outliving the scene.
    burst->Release(p);
    ASSERT_TRUE(harness.runtime().LoadScene("scenes/level.json"));
    harness.Step(2);
    EXPECT_TRUE(engine::Object::IsAlive(p));
    // Getting the same pointer back shows that the pool kept its element instead of quietly making
    // another.
    EXPECT_EQ(burst->Get(), p);
    EXPECT_NE(harness.runtime().FindObject("pools_v2"), nullptr);
}

TEST_F(PoolObjectsTest, AMissingContainerStopsBootAfterBuildingTheOnesBefore) {
    // The null sits between two good containers, so the test can tell what was done before the
    // error from what was not.
    WritePools(R"([{"asset": "pools/effects.json"}, null, {"asset": "pools/more.json"}])");
    try {
        harness.Boot();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "PoolObjectsContainer at index 1 is null! Check your project settings.");
    }
    EXPECT_NE(Asset<ParticlePoolObject>("pools/effects.json#burst")->pool(), nullptr);
    auto* late = Asset<ComponentPoolObject>("pools/more.json#late");
    ASSERT_NE(late, nullptr);
    // The entry after the null was never reached, so this object loads normally but has no pool,
    // and Get reports that as a logic error.
    EXPECT_EQ(late->pool(), nullptr);
    EXPECT_THROW(late->Get(), std::logic_error);
}

TEST_F(PoolObjectsTest, PoolObjectsRefuseAMissingTemplateOrAnUnknownType) {
    // The container list is empty, so boot succeeds without touching the bad type; the error
    // appears only when Init is called by hand below.
    WritePools("[]", "tests.NoSuchType");
    ASSERT_TRUE(harness.Boot());
    auto* bodies = Asset<UniversalPoolObject>("pools/effects.json#bodies");
    try {
        bodies->Init();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Pool target type not found. Serialized type data: "
                     "SerializableType asm tests t tests.NoSuchType");
    }
    // The type is still unknown here, yet the message expected below is about the template, so the
    // template has to be checked before the type.
    bodies->_elementTemplate = nullptr;
    ParticlePoolObject empty;
    // The casts give both entries the same pointer type, which a braced list in a range-for needs.
    for (PoolObject<>* p :
         {static_cast<PoolObject<>*>(bodies), static_cast<PoolObject<>*>(&empty)}) {
        try {
            p->Init();
            FAIL() << "expected an error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Pool element prefab is null!");
        }
    }
}

TEST_F(PoolObjectsTest, AnEffectReturnsItselfWhenItStopsAndIsNeverReleasedTwice) {
    WritePools(R"([{"asset": "pools/effects.json"}])");
    ASSERT_TRUE(harness.Boot());
    auto* burst = Asset<ParticlePoolObject>("pools/effects.json#burst");
    ComponentPool<PoolableParticle>& pool = *burst->pool();

    PoolableParticle* p = burst->Get();
    p->ParticleSystem()->Play();
    EXPECT_EQ(pool.CountActive(), 1);
    // Nobody releases the effect here: the active count falls to zero only when the stopped effect
    // returns itself. The limit of 120 steps keeps a failure from hanging the test.
    ASSERT_TRUE(harness.StepUntil([&] { return pool.CountActive() == 0; }, 120));
    EXPECT_TRUE(p->released());
    EXPECT_FALSE(p->sceneObject()->activeSelf());
    EXPECT_EQ(pool.CountInactive(), 1);

    // Released by hand while playing: the stop that follows releases nothing.
    PoolableParticle* q = burst->Get();
    // The same instance comes back, so its released state has to be reset on Get or it could not
    // be returned a second time.
    EXPECT_EQ(q, p);
    q->ParticleSystem()->Play();
    burst->Release(q);
    // The element is already back in the pool, so this request must do nothing; unlike a repeated
    // Release on the pool itself, it does not throw.
    q->ReturnToPool();
    // The extra steps give a late stop notification time to arrive, and the counts below must not
    // change because of it.
    harness.Step(30);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(harness.CountLogs(engine::LogType::Exception), 0);
}

TEST_F(PoolObjectsTest, UniversalPoolsAndReferencesShareOneTypeRule) {
    WritePools(R"([{"asset": "pools/effects.json"}])");
    ASSERT_TRUE(harness.Boot());
    auto* bodies = Asset<UniversalPoolObject>("pools/effects.json#bodies");
    // The type name and assembly stored in the asset have been resolved to the registered type.
    ASSERT_EQ(bodies->GetTargetType(), engine::TypeOf<Body>());

    // The target type and its bases are accepted; the element is the template's first Body.
    HeavyBody* heavy = nullptr;
    Body* body = bodies->Get<Body>();
    ASSERT_NE(body, nullptr);
    // The pool looks for a Body, and the template's heavy body satisfies that because it derives
    // from it.
    heavy = dynamic_cast<HeavyBody*>(body);
    EXPECT_NE(heavy, nullptr);
    engine::Component* any = bodies->Get<engine::Component>();
    EXPECT_NE(dynamic_cast<Body*>(any), nullptr);
    // An element may be released under a base type too, as long as the pool would accept that type
    // for Get.
    bodies->Release<engine::Component>(any);
    bodies->Release<Body>(body);

    // The unary plus turns each captureless lambda into a plain function pointer; without it the
    // two would have different types and could not share a list. The heavy body is refused
    // although the instances are heavy bodies, because the declared target type decides, not what
    // an element happens to be.
    for (auto request : {+[](UniversalPoolObject* p) { p->Get<HeavyBody>(); },
                         +[](UniversalPoolObject* p) { p->Get<Unrelated>(); }}) {
        EXPECT_THROW(request(bodies), std::invalid_argument);
    }
    try {
        bodies->Get<Unrelated>();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid requested type tests.Unrelated. Pool target type is "
                     "tests.Body.");
    }

    // References follow the same rule as Get, but report a mismatch through IsInvalid without
    // taking an element from the pool.
    EXPECT_FALSE(PoolObjectReference<Body>(bodies).IsInvalid());
    EXPECT_FALSE(PoolObjectReference<engine::Component>(bodies).IsInvalid());
    EXPECT_TRUE(PoolObjectReference<HeavyBody>(bodies).IsInvalid());
    EXPECT_TRUE(PoolObjectReference<Unrelated>(bodies).IsInvalid());
    EXPECT_FALSE(PoolObjectReference<Unrelated>().IsInvalid());  // unset is not invalid
    PoolObjectReference<Body> valid(bodies);
    Body* viaReference = valid.Get();
    EXPECT_NE(viaReference, nullptr);
    valid.Release(viaReference);
}

TEST_F(PoolObjectsTest, DataAssetPoolsMakeBlankInstancesOrCopiesAndReuseThem) {
    Note source;
    source._text = "template";
    DataAssetPool<Note> copies(&source);
    Note* copy = copies.Get();
    EXPECT_EQ(copy->_text, "template");
    // Changes the copy so that it differs from the source; the pool must still recognise it and
    // hand it out again.
    copy->_text = "used";
    copies.Release(copy);
    EXPECT_EQ(copies.Get(), copy);
    copies.Release(copy);
    copies.Clear();
    EXPECT_EQ(copies.CountAll(), 0);

    // This pool is reached through static calls, with one shared pool per asset type, so whatever
    // a test takes from it should be given back for later users.
    Note* blank = GenericDataAssetPool<Note>::Get();
    EXPECT_EQ(blank->_text, "");
    {
        Note* scoped = nullptr;
        auto scope = GenericDataAssetPool<Note>::Get(scoped);
        // The first instance is still in use, so the scoped one must be another.
        EXPECT_NE(scoped, blank);
    }
    GenericDataAssetPool<Note>::Release(blank);
    // Two instances are waiting now, the scoped one and this one; the one released last is handed
    // out first.
    EXPECT_EQ(GenericDataAssetPool<Note>::Get(), blank);
    GenericDataAssetPool<Note>::Release(blank);
}

}  // namespace
