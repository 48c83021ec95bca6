// The cheat page of the debug panel: its money step, and that a player's build offers no page.
#include <gtest/gtest.h>

#include <memory>

#include "debug/debug_panel.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/presentation.h"
#include "game/ui/cheat_panel.h"
#include "mvvm/member_kinds.h"

namespace gravelrun::ui {
namespace {

// Runs the debug panel on a bare runtime with a presentation and no game scene. The switch that
// offers the cheat page is static and outlives a test, so TearDown turns it off; the presentation
// was created on the runtime and goes before it.
class CheatPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        runtime = std::make_unique<engine::Runtime>();
        runtime->CreateScene("ui");
        presentation = engine::Presentation::Create(*runtime, engine::PresentationConfig{});
    }
    void TearDown() override {
        CheatPanel::SetEnabled(false);
        presentation.reset();
        runtime.reset();
    }
    // The order matters: the two named containers and the cheat page with its money are in place
    // before the DebugPanel is added last. The page is handed back through the parameter.
    brindle::debug::DebugPanel* MakePanel(CheatPanel** cheats) {
        engine::SceneObject* o = engine::SceneObject::Create("DebugPanel");
        auto* doc = o->AddComponent<engine::elements::UIDocument>();
        for (const char* name : {"TabsContainer", "ContentContainer"}) {
            auto e = std::make_unique<engine::elements::VisualElement>();
            e->set_name(name);
            doc->rootVisualElement()->Add(std::move(e));
        }
        *cheats = o->AddComponent<CheatPanel>();
        (*cheats)->_money = brindle::mvvm::Property<int>(&money);
        return o->AddComponent<brindle::debug::DebugPanel>();
    }
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Presentation> presentation;
    // The cheat page holds a pointer to this; TearDown destroys the runtime while it is still
    // alive.
    brindle::mvvm::IntProperty money;
};

TEST_F(CheatPanelTest, GetMoneyAddsATenthRoundedToEvenAndAtLeastOne) {
    CheatPanel::SetEnabled(true);
    CheatPanel* cheats = nullptr;
    MakePanel(&cheats);
    // A tenth of 25 is 2.5 and rounds to 2, a tenth of 15 is 1.5 and also rounds to 2: halves go
    // to the even number. For 0 and 1 the tenth rounds to 0 and the minimum of 1 applies. The last
    // sum would pass the largest int and is held there.
    const struct {
        int before, after;
    } cases[] = {{0, 1}, {1, 2}, {25, 27}, {15, 17}, {1234, 1357}, {2147483000, 2147483647}};
    for (const auto& c : cases) {
        money.SetValue(c.before);
        cheats->MoneyBoost();
        EXPECT_EQ(money.Value(), c.after) << c.before;
    }
}

TEST_F(CheatPanelTest, OnlyADebugRunOffersThePage) {
    CheatPanel* cheats = nullptr;
    brindle::debug::DebugPanel* plain = MakePanel(&cheats);
    EXPECT_EQ(plain->mainTabGroup()->contentContainer()->childCount(), 0);
    EXPECT_NE(plain->tabsRoot()->Q("TabCONSOLE"), nullptr);  // the console stays

    CheatPanel::SetEnabled(true);
    // A second panel, made after the switch is on; the first was built while it was off.
    brindle::debug::DebugPanel* debug = MakePanel(&cheats);
    auto* content = debug->mainTabGroup()->contentContainer();
    // Checked first, since the lines below index into the content and cast without a check.
    ASSERT_EQ(content->childCount(), 2);
    EXPECT_EQ(static_cast<engine::elements::Button*>(content->ElementAt(0))->text(), "Get Money");
    EXPECT_NE(content->Q("GroupLevel"), nullptr);
}

}  // namespace
}  // namespace gravelrun::ui
