// The debug panel built on a real element document: what a content provider adds and where, the
// console tab, showing and hiding by key and by touch, and building again on a second enable.
#include <gtest/gtest.h>

#include "debug_fixture.h"

using namespace brindle::debug;
using debug_test::DebugFixture;
using engine::elements::Button;
using engine::elements::VisualElement;

namespace {

class DebugPanelTest : public DebugFixture {};

// What the game's cheat page adds.
void GameCommands(DebugPanel& p, int* money) {
    // The button keeps the pointer, not a copy of the count, so the int must outlive the last
    // click.
    p.AddButton("Get Money", [money] { ++*money; });
    p.BeginGroup(GroupOptions::Horizontal, "Level", true);
    p.AddButton("Prev Level", {});
    p.AddButton("Next Level", {});
    p.EndGroup();
}

TEST_F(DebugPanelTest, TheGamesCommandsFillTheMainTabAndTheConsoleTabFollows) {
    int money = 0;
    // The provider gets the panel as an argument, so it can run only once AddComponent has made
    // one; it has run by the time AddComponent returns.
    engine::SceneObject* o = MakePanelObject([&](DebugPanel& p) { GameCommands(p, &money); });
    DebugPanel* panel = o->AddComponent<DebugPanel>();
    EXPECT_TRUE(errors.empty());

    std::vector<TabElement*> tabs = TabElement::GetTabs(panel->tabsRoot());
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0]->name(), "TabCOMMANDS");
    EXPECT_EQ(tabs[1]->name(), "TabCONSOLE");
    EXPECT_TRUE(tabs[0]->selected());
    EXPECT_TRUE(tabs[1]->content()->ClassListContains("hidden"));

    // "Get Money" directly in the main tab, then the horizontal "Level" group with two buttons.
    VisualElement* content = panel->mainTabGroup()->contentContainer();
    ASSERT_EQ(content->childCount(), 2);
    auto* get = dynamic_cast<Button*>(content->ElementAt(0));
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->text(), "Get Money");
    EXPECT_TRUE(get->ClassListContains("debug-panel-button"));
    auto* level = dynamic_cast<GroupElement*>(content->ElementAt(1));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name(), "GroupLevel");
    EXPECT_TRUE(level->contentContainer()->ClassListContains("debug-panel-horizontal"));
    EXPECT_EQ(level->Q<engine::elements::Label>("Label")->text(), "Level");
    // Exactly two also shows that the group's label lies outside the content container; inside it,
    // the count would be three.
    ASSERT_EQ(level->contentContainer()->childCount(), 2);
    EXPECT_EQ(static_cast<Button*>(level->contentContainer()->ElementAt(1))->text(), "Next Level");

    // Hidden at start, its console's rows wait (each line would rebind them all); shown, the rows
    // are bound and its buttons work by the pointer.
    auto* console = tabs[1]->content()->Q<ConsoleElement>();
    ASSERT_NE(console, nullptr);
    const int rowsWhileHidden = console->list()->rowCount();
    engine::Log::Info("while hidden");
    EXPECT_EQ(console->list()->rowCount(), rowsWhileHidden);
    EXPECT_FALSE(panel->shown());
    panel->ToggleDrawing();
    // Showing the panel catches up with the lines held back, "while hidden" among them, so rows
    // and logger agree again.
    EXPECT_EQ(console->list()->rowCount(), logger->CurrentLogsCount());
    Click(get);
    EXPECT_EQ(money, 1);

    // The console tab shows the logger's lines.
    engine::Log::Info("hello console");
    Click(tabs[1]);
    EXPECT_TRUE(tabs[1]->selected());
    EXPECT_FALSE(tabs[0]->selected());
    EXPECT_GE(console->list()->rowCount(), 1);
    Click(console->Q<Button>("ClearButton"));
    EXPECT_EQ(logger->CurrentLogsCount(), 0);
}

TEST_F(DebugPanelTest, EnablingAgainBuildsThePanelOnceNotTwice) {
    int money = 0;
    engine::SceneObject* o = MakePanelObject([&](DebugPanel& p) { GameCommands(p, &money); });
    DebugPanel* panel = o->AddComponent<DebugPanel>();
    // Taken after the first build, so the panel's own subscription is already in it; a second
    // enable that subscribed without the disable letting go would read higher.
    const size_t listeners = logger->onLogUpdate().Count();
    panel->set_enabled(false);
    panel->set_enabled(true);
    EXPECT_EQ(TabElement::GetTabs(panel->tabsRoot()).size(), 2u);
    EXPECT_EQ(panel->contentRoot()->childCount(), 2);  // main tab group, console group
    // A second build on top of the first would give four: two buttons and two groups.
    EXPECT_EQ(panel->mainTabGroup()->contentContainer()->childCount(), 2);
    EXPECT_EQ(logger->onLogUpdate().Count(), listeners);
}

TEST_F(DebugPanelTest, ThreeFingersToggleOnceAndHeldFingersDoNotToggleAgain) {
    engine::SceneObject* o = MakePanelObject({});
    DebugPanel* panel = o->AddComponent<DebugPanel>();
    ASSERT_FALSE(panel->shown());
    for (int f = 0; f < 3; ++f) engine::InputInjector::TouchDown(f, {100.0f + 50 * f, 100});
    runtime->Frame();
    EXPECT_TRUE(panel->shown());
    // Held for far longer than the 20-frame lock: still shown.
    for (int i = 0; i < 60; ++i) runtime->Frame();
    EXPECT_TRUE(panel->shown());
    for (int f = 0; f < 3; ++f) engine::InputInjector::TouchUp(f, {100.0f + 50 * f, 100});
    // This frame lets the panel see the fingers lifted; up and down without a frame between could
    // pass for one long hold.
    runtime->Frame();
    for (int f = 0; f < 3; ++f) engine::InputInjector::TouchDown(f, {100.0f + 50 * f, 100});
    runtime->Frame();
    // More than 60 frames have passed since the first toggle, so the lock has run out and a fresh
    // press hides the panel.
    EXPECT_FALSE(panel->shown());

    // Lifted and pressed again within 20 frames of a toggle: no toggle.
    for (int f = 0; f < 3; ++f) engine::InputInjector::TouchUp(f, {100.0f + 50 * f, 100});
    runtime->Frame();
    for (int f = 0; f < 3; ++f) engine::InputInjector::TouchDown(f, {100.0f + 50 * f, 100});
    runtime->Frame();
    // One frame for lifting and one for pressing: only two frames after the last toggle, well
    // inside the lock of 20.
    EXPECT_FALSE(panel->shown());
}

TEST_F(DebugPanelTest, TheHideKeyShowsAndHides) {
    DebugPanel* panel = MakePanelObject({})->AddComponent<DebugPanel>();
    engine::InputInjector::KeyDown(engine::KeyCode::Escape);
    runtime->Frame();
    EXPECT_TRUE(panel->shown());
    engine::InputInjector::KeyUp(engine::KeyCode::Escape);
    runtime->Frame();
    EXPECT_TRUE(panel->shown());
    engine::InputInjector::KeyDown(engine::KeyCode::Escape);
    runtime->Frame();
    // This press comes two frames after the one that showed the panel, so the 20-frame lock on
    // touches does not hold back the key.
    EXPECT_FALSE(panel->shown());
}

TEST_F(DebugPanelTest, WithoutTheConsoleTabTheLoggerIsOff) {
    engine::SceneObject* o = MakePanelObject({});
    auto* panel = o->AddComponent<DebugPanel>();
    // The panel was already built with its console when it was added, and the setting takes effect
    // on building, so it is changed between a disable and an enable.
    panel->set_enabled(false);
    panel->_baseSettings.useConsoleTab = false;
    panel->set_enabled(true);
    ASSERT_EQ(TabElement::GetTabs(panel->tabsRoot()).size(), 1u);
    EXPECT_FALSE(logger->enabled());
}

TEST_F(DebugPanelTest, UnbalancedGroupsAndAMissingLayoutAreReported) {
    // A value that is not null and is never dereferenced: finding nullptr afterwards proves that
    // the provider ran and that the call returned null.
    GroupElement* extraEnd = reinterpret_cast<GroupElement*>(1);
    GroupElement* tabInGroup = reinterpret_cast<GroupElement*>(1);
    engine::SceneObject* o = MakePanelObject([&](DebugPanel& p) {
        {
            ContentProvider::TabGroup tab(p, "EXTRA");
            // No group was begun inside this tab, so there is nothing to close: the call reports
            // an error and returns null.
            extraEnd = p.EndGroup();
        }
        // Left open, this one group causes two errors: the tab below is refused because a group is
        // still open, and the provider ends with one EndGroup too few.
        p.BeginGroup(GroupOptions::Vertical, true);
        tabInGroup = p.BeginTabGroup("LATE");
    });
    o->AddComponent<DebugPanel>();
    EXPECT_EQ(extraEnd, nullptr);
    EXPECT_EQ(tabInGroup, nullptr);
    EXPECT_TRUE(HasError("EndGroup called more times than BeginGroup"));
    EXPECT_TRUE(
        HasError("BeginTabGroup can only be called inside of root group (When all child groups are "
                 "closed)"));
    EXPECT_TRUE(HasError("EndGroup called less times than BeginGroup"));

    errors.clear();
    MakePanelObject({}, false)->AddComponent<DebugPanel>();
    EXPECT_TRUE(HasError("Query element with name ContentContainer not found"));
}

}  // namespace
