// The level flow buttons in the headless harness, over the level flow fixture's graphs.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "scenes/level_flow_fixture.h"
#include "scenes/world_graph_manager.h"
#include "ui/world_graph_event_invoke_button.h"

namespace {

using brindle::WorldGraphManager;
using scenes_test::LevelFlowTest;

// Level flow buttons: dimmed and not interactable while a load runs or when the graph has no way
// on, pressed through the canvas button, and harmless with no current manager.
class FlowButtonTest : public LevelFlowTest {
  protected:
    brindle::WorldGraphEventInvokeButton* Button(brindle::WorldGraphEventInvokeButton::Type type) {
        auto* o = engine::SceneObject::Create("button");
        o->KeepAliveAcrossSceneLoads();
        o->SetActive(false);
        o->AddComponent<engine::Button>();
        o->AddComponent<engine::CanvasGroup>();
        auto* b = o->AddComponent<brindle::WorldGraphEventInvokeButton>();
        b->_type = type;
        o->SetActive(true);
        return b;
    }
    static engine::CanvasGroup* Group(brindle::WorldGraphEventInvokeButton* b) {
        return b->GetComponent<engine::CanvasGroup>();
    }
};

TEST_F(FlowButtonTest, AvailableOnlyWhenNotLoadingAndTheGraphHasTheLevel) {
    using Type = brindle::WorldGraphEventInvokeButton::Type;
    auto* early = Button(Type::Reload);  // before any manager is current
    EXPECT_FALSE(Group(early)->interactable());
    EXPECT_FLOAT_EQ(Group(early)->alpha(), 0.5f);
    early->Call();
    EXPECT_TRUE(h.HasLog(engine::LogType::Info,
                         "WorldGraphEventInvokeButton</b>: can't invoke event, current manager is "
                         "null"));

    ASSERT_TRUE(h.Boot());
    ASSERT_TRUE(StepUntilLoaded("level1"));
    auto* next = Button(Type::LoadNext);
    auto* previous = Button(Type::LoadPrevious);
    EXPECT_TRUE(Group(early)->interactable());  // refreshed by the level's after-load
    EXPECT_TRUE(Group(next)->interactable());
    EXPECT_FLOAT_EQ(Group(next)->alpha(), 1);
    EXPECT_FALSE(Group(previous)->interactable());  // the first level has nothing before it

    next->GetComponent<engine::Button>()->Press();
    h.StepUntil([] { return WorldGraphManager::Level().Loading(); }, 20);
    EXPECT_FALSE(Group(next)->interactable());
    EXPECT_FALSE(Group(early)->interactable());
    ASSERT_TRUE(StepUntilLoaded("level2"));
    EXPECT_TRUE(Group(next)->interactable());
    EXPECT_TRUE(Group(previous)->interactable());

    WorldGraphManager::TryLoadNextLevel();
    ASSERT_TRUE(StepUntilLoaded("level3"));
    EXPECT_FALSE(Group(next)->interactable());  // the last level: no way on
    EXPECT_FLOAT_EQ(Group(next)->alpha(), 0.5f);
}

}  // namespace
