// The scene diagnostics: the observers' scene reports and their overlay, and the level flow
// overlay's log lines.
#include <gtest/gtest.h>

#include "debug/scenes_observer.h"
#include "debug/world_graph_manager_gui.h"
#include "debug_fixture.h"
#include "engine/ui/overlay.h"
#include "scenes/world_graph_manager.h"

using namespace brindle::debug;
using debug_test::DebugFixture;

namespace {

class SceneDiagnosticsTest : public DebugFixture {};

TEST_F(SceneDiagnosticsTest, ReportsCountTheScenesBetweenSeparatorLines) {
    const std::string separator(61, '-');
    // The report has no line break after its last separator, even when there are no scenes.
    EXPECT_EQ(ScenesObserver::SceneData::FormReport({}), "SCENES COUNT: 0\n" + separator);
    // The arguments are build index, path, loaded and name, while the text starts with the name
    // and writes the flag as "True".
    ScenesObserver::SceneData a(2, "scenes/level1.json", true, "level1.json");
    EXPECT_EQ(a.ToString(),
              "Name: level1.json, Path: scenes/level1.json, Build index: 2, Loaded: True");
    // Each scene's text follows the separator directly, with no line break between them. Only the
    // text itself is ended by one.
    EXPECT_EQ(ScenesObserver::SceneData::FormReport({a, a}), "SCENES COUNT: 2\n" + separator +
                                                                 a.ToString() + "\n" + separator +
                                                                 a.ToString() + "\n" + separator);
    // The runtime's one scene of the fixture.
    ASSERT_EQ(ScenesObserver::CollectActiveScenes().size(), 1u);
    EXPECT_EQ(ScenesObserver::CollectActiveScenes()[0].Name, "debug");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // report begins with this heading.
    EXPECT_EQ(ScenesObserver::FormReportFromScenes(true).rfind(
                  "=======================Build Scenes:==========================\n", 0),
              0u);
}

TEST_F(SceneDiagnosticsTest, OnlyTheFirstObserverDrawsAndItsButtonsLogTheirReport) {
    auto* first = engine::SceneObject::Create("A")->AddComponent<ScenesObserver>();
    auto* second = engine::SceneObject::Create("B")->AddComponent<ScenesObserver>();
    ASSERT_EQ(ScenesObserver::observers().size(), 2u);
    // The observers are listed in the order in which they were added, and the first in the list is
    // the one that draws.
    EXPECT_EQ(ScenesObserver::observers()[0], first);
    runtime->Frame();  // a frame's items are gone once it is drawn: issue them again to read
    // Update is called directly because it issues the overlay items without a frame that would
    // draw and drop them.
    first->Update();
    second->Update();
    int labels = 0, buttons = 0;
    bool secondLine = false;
    for (const engine::Overlay::Item& item : engine::Overlay::items()) {
        (item.button ? buttons : labels) += 1;
        if (item.text == "Drawing only first observer GUI") secondLine = true;
    }
    EXPECT_TRUE(secondLine);
    EXPECT_EQ(labels, 2);
    // Had both observers drawn in full, there would be eight.
    EXPECT_EQ(buttons, 4);  // one observer's buttons only

    // "Log active scenes": its report reaches the log.
    std::vector<std::string> infos;
    auto t = engine::Log::MessageReceived().Add(
        [&](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Info) infos.push_back(text);
        });
    // The fourth row of the overlay: rows are 120 apart and start at 20, so this button's top edge
    // is at 380.
    const engine::Rect r{20, 20 + 3 * 120, 400, 100};
    // Overlay rectangles count y from the top of the screen and the pointer counts it from the
    // bottom. A point 10 below the button's top edge is therefore at the screen height minus 390.
    const engine::Vector2 p{r.x + 10, engine::Screen::height() - (r.y + 10)};
    engine::InputInjector::PointerDown(p);
    // Press and release each get their own frame, so the overlay sees the pointer down on the
    // button before it sees it up.
    runtime->Frame();
    engine::InputInjector::PointerUp(p);
    runtime->Frame();
    // The listener writes to a local vector, so it has to be removed before that vector goes away.
    // Doing it before the assertion covers an early return too.
    engine::Log::MessageReceived().Remove(t);
    ASSERT_FALSE(infos.empty());
    // The report is expected as the newest line, and both parts are looked for in that same line.
    EXPECT_NE(infos.back().find("Active Scenes:"), std::string::npos) << infos.back();
    EXPECT_NE(infos.back().find("Logger scene: "), std::string::npos);
}

TEST_F(SceneDiagnosticsTest, TheLevelFlowOverlayLogsEachEventAndLetsGoWhenDisabled) {
    // A null object is written as the word null in place of a name.
    EXPECT_EQ(WorldGraphManagerGUI::FormatLine(nullptr, "x"),
              "<b><color=yellow>null</color></b>: x");
    // The level events are reached through static calls and may already have listeners, so the
    // test compares with this count and not with zero.
    const size_t before = brindle::WorldGraphManager::Level().BeforeLoad.Count();
    auto* gui = engine::SceneObject::Create("Flow")->AddComponent<WorldGraphManagerGUI>();
    EXPECT_EQ(brindle::WorldGraphManager::Level().BeforeLoad.Count(), before + 1);
    std::vector<std::string> infos;
    auto t = engine::Log::MessageReceived().Add([&](const std::string& text, const std::string&,
                                                    engine::LogType) { infos.push_back(text); });
    // The events are raised by hand with null arguments, so no level has to load. The overlay has
    // to put the word null where a handle or scene is missing.
    brindle::WorldGraphManager::Level().BeforeLoad.Invoke(nullptr, nullptr);
    brindle::WorldGraphManager::BeforeLevelReload().Invoke(nullptr, nullptr, nullptr);
    engine::Log::MessageReceived().Remove(t);
    // Exactly one line per event. The listener above takes every kind of message, so any extra
    // line would be counted as well.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0], "<b><color=yellow>null</color></b>: Before level loaded. Handle null");
    EXPECT_EQ(infos[1],
              "<b><color=yellow>null</color></b>: Before level reload. Handle null, scene null");
    // The events outlive the component, so disabling it must take its listener off again.
    gui->set_enabled(false);
    EXPECT_EQ(brindle::WorldGraphManager::Level().BeforeLoad.Count(), before);
}

}  // namespace
