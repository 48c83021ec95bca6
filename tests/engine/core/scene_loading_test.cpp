/*
 * Loads small JSON scenes in two ways and checks what ends up in the runtime. The first test boots
 * a harness from a build list, starts an additive asynchronous load and steps frames until it
 * completes. The second never boots: it registers a component type, then reads a file straight
 * into a scene made at runtime. Files are written before the boot or the read that needs them.
 */
#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

using namespace engine;

namespace {

TEST(SceneLoading, AsyncLoadsCompleteOverFramesAndFailingListenersDoNotStopThem) {
    Harness h;
    h.WriteBuildList({"scenes/a.json", "scenes/b.json"});
    h.WriteFile("scenes/a.json", R"({"objects": [{"id": 1, "name": "A"}]})");
    h.WriteFile("scenes/b.json", R"({"objects": [{"id": 1, "name": "B"}]})");
    ASSERT_TRUE(h.Boot());
    Runtime& rt = h.runtime();
    EXPECT_EQ(rt.activeScene()->name(), "a");
    // The throw has to end up as an exception entry in the log, while the load still completes and
    // adds its objects.
    rt.sceneLoaded().Add([](Scene*, LoadSceneMode) { throw std::runtime_error("listener fails"); });
    auto op = rt.LoadSceneAsync("scenes/b.json", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // One step must not be enough, which shows that the load spans frames.
    h.Step();
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(h.StepUntil([&] { return op->isDone(); }, 5));
    EXPECT_EQ(rt.sceneCount(), 2);
    EXPECT_NE(SceneObject::Find("B"), nullptr);
    EXPECT_TRUE(h.HasLog(LogType::Exception, "listener fails"));
    EXPECT_EQ(rt.activeScene()->name(), "a");  // additive loads leave the active scene alone
    // A scene outside the build list gives an empty operation and an error in the log.
    EXPECT_FALSE(rt.LoadSceneAsync("scenes/missing.json"));
    EXPECT_TRUE(h.HasLog(LogType::Error, "not in the build list"));
}

}  // namespace

namespace {

struct Sized : engine::Component {
    float size = 1;
    // -1 is neither the default 1 nor the file's 7, so it also shows whether OnCreate ran at all.
    float sizeSeenAtCreate = -1;
    void OnCreate() override { sizeSeenAtCreate = size; }
};

TEST(SceneLoading, ContentReadIntoARuntimeSceneWakesUpAfterItsFields) {
    engine::TypeRegistry::Instance()
        .Register<Sized, engine::Component>("test.SceneLoading.Sized", "test")
        .Field("size", &Sized::size);
    engine::Harness h;
    h.WriteFile(
        "scenes/extra.json",
        R"({"objects": [{"id": 1, "name": "S", "components": [{"id": 2, "type": "test.SceneLoading.Sized", "fields": {"size": 7}}]}]})");
    engine::Scene* scene = h.runtime().CreateScene("made");
    ASSERT_TRUE(engine::PopulateSceneFromFile(*scene, "scenes/extra.json"));
    auto* obj = engine::SceneObject::Find("S");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetComponent<Sized>()->sizeSeenAtCreate, 7);
}

}  // namespace
