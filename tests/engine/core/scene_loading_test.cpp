#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/core/scene_object.h"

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
    rt.sceneLoaded().Add([](Scene*, LoadSceneMode) { throw std::runtime_error("listener fails"); });
    auto op = rt.LoadSceneAsync("scenes/b.json", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    h.Step();
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(h.StepUntil([&] { return op->isDone(); }, 5));
    EXPECT_EQ(rt.sceneCount(), 2);
    EXPECT_NE(SceneObject::Find("B"), nullptr);
    EXPECT_TRUE(h.HasLog(LogType::Exception, "listener fails"));
    EXPECT_EQ(rt.activeScene()->name(), "a");  // additive loads leave the active scene alone
    EXPECT_FALSE(rt.LoadSceneAsync("scenes/missing.json"));
    EXPECT_TRUE(h.HasLog(LogType::Error, "not in the build list"));
}

}  // namespace
