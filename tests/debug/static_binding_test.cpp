// Buttons for marked static methods: attribute paths, where the binder puts each button, and
// entries that no longer resolve.
#include <gtest/gtest.h>

#include <algorithm>

#include "debug/debug_panel_binding.h"
#include "debug_fixture.h"

using namespace brindle::debug;
using debug_test::DebugFixture;
using engine::elements::Button;

namespace {

// Registered methods are plain functions and cannot capture a test's local variable, so calls are
// counted here. A test sets it to zero before it counts.
int g_calls = 0;
void Cheat() {
    ++g_calls;
}
// Registered like Cheat but without the attribute's marker, so the binder must pass it over.
void Unmarked() {}

// One registered type per attribute: a registration cannot change once made.
template <int N>
struct BindingTarget {};

class StaticBindingTest : public DebugFixture {
  protected:
    // N selects both the C++ type and its registered name, so each test needs an N of its own. The
    // tests here use 2 to 6.
    template <int N>
    static void Register(const DebugPanelButtonAttribute& attribute) {
        engine::TypeRegistry::Instance()
            .Register<BindingTarget<N>>(TypeName(N), "debug_test")
            .StaticMethod("Cheat", &Cheat, {attribute.Marker()})
            .StaticMethod("Unmarked", &Unmarked);
    }
    static std::string TypeName(int n) { return "debug_test.BindingTarget" + std::to_string(n); }
    // The binder's entries are static and would last into the next test, whose panel would then
    // get this test's buttons. They are emptied before the fixture is taken down.
    void TearDown() override {
        DebugPanelStaticBinder::Bind({});
        DebugFixture::TearDown();
    }
    static SerializableMethodInfo Entry(int n, const char* method) {
        return {"debug_test", TypeName(n), method};
    }
};

TEST_F(StaticBindingTest, AttributePathsSplitAndCombine) {
    // Empty parts are dropped, whether they come from a doubled slash or from one at the end.
    EXPECT_EQ(DebugPanelButtonAttribute("a//b/c/").path, (std::vector<std::string>{"a", "b", "c"}));
    // With a list and a text, the text becomes the last part of the path, which is the button's
    // caption.
    DebugPanelButtonAttribute two(std::vector<std::string>{"Cheats", "Money"}, "Give");
    EXPECT_EQ(two.path, (std::vector<std::string>{"Cheats", "Money", "Give"}));
    EXPECT_EQ(two.tab, "");
    DebugPanelButtonAttribute full("Panel", "Tab", "x/y");
    EXPECT_EQ(full.debugPanelName, "Panel");
    EXPECT_EQ(full.tab, "Tab");
}

TEST_F(StaticBindingTest, AThreePartPathMakesTwoNestedGroupsUnderTheNamedTab) {
    // All but the last part of the path are groups: Cheats holds Money, and Money holds the button
    // "Give".
    Register<2>(DebugPanelButtonAttribute("", "commands", "Cheats/Money/Give"));
    // Binding comes before the panel is created, because the panel adds the bound buttons while it
    // is being built.
    DebugPanelStaticBinder::Bind({Entry(2, "Cheat")});
    EXPECT_EQ(DebugPanelStaticBinder::GetSerializableMethods(),
              (std::vector<SerializableMethodInfo>{Entry(2, "Cheat")}));
    // The provider adds nothing, so both groups found below were created for the path.
    DebugPanel* panel = MakePanelObject({})->AddComponent<DebugPanel>();
    GroupElement* cheats = panel->mainTabGroup()->Q<GroupElement>("GroupCheats");
    ASSERT_NE(cheats, nullptr);
    GroupElement* money = cheats->Q<GroupElement>("GroupMoney");
    ASSERT_NE(money, nullptr);
    auto* give = money->Q<Button>();
    ASSERT_NE(give, nullptr);
    EXPECT_EQ(give->text(), "Give");
    panel->ToggleDrawing();
    g_calls = 0;
    Click(give);
    EXPECT_EQ(g_calls, 1);
}

TEST_F(StaticBindingTest, WithoutGroupCreationTheMissingHierarchyIsReported) {
    // No provider creates Cheats or Money here and the binder may not create them either, so the
    // button has no place to go.
    DebugPanelButtonAttribute a("", "Nowhere", "Cheats/Money/Give");
    a.AllowToCreateGroups = false;
    Register<3>(a);
    DebugPanelStaticBinder::Bind({Entry(3, "Cheat")});
    MakePanelObject({})->AddComponent<DebugPanel>();
    // The message gives the tab as it was asked for, followed by the whole path with the button's
    // caption.
    EXPECT_TRUE(
        HasError("Missing hierarchy for TabNowhere/Cheats/Money/Give. You might want to enable "
                 "_allowToCreateNewGroups"));
}

TEST_F(StaticBindingTest, ADirectChildGroupWinsOverANestedOneOfTheSameName) {
    // With two strings the first is the tab and the second the path. The panel name is left out.
    Register<4>(DebugPanelButtonAttribute("Nowhere", "Level/Go"));  // unknown tab: the first tab
    DebugPanelStaticBinder::Bind({Entry(4, "Cheat")});
    DebugPanel* panel = MakePanelObject([](DebugPanel& p) {
                            // The nested "Level" is built first, inside "Outer". A plain search
                            // down the tree would meet it before the direct child, so the order
                            // matters to this test.
                            p.BeginGroup(GroupOptions::Vertical, "Outer", true);
                            p.BeginGroup(GroupOptions::Vertical, "Level", true);
                            p.EndGroup();
                            p.EndGroup();
                            p.BeginGroup(GroupOptions::Vertical, "Level", true);
                            p.EndGroup();
                        })->AddComponent<DebugPanel>();
    // Child 0 is "Outer", so child 1 is the "Level" that lies directly in the tab.
    auto* direct =
        dynamic_cast<GroupElement*>(panel->mainTabGroup()->contentContainer()->ElementAt(1));
    ASSERT_NE(direct, nullptr);
    ASSERT_EQ(direct->name(), "GroupLevel");
    ASSERT_NE(direct->Q<Button>(), nullptr);
    EXPECT_EQ(direct->Q<Button>()->text(), "Go");
}

TEST_F(StaticBindingTest, StaleEntriesAreSkippedAndTheRestStillBind) {
    Register<5>(DebugPanelButtonAttribute("Give"));
    // The first three entries fail in different ways: a method that was not registered, one
    // without a marker, and an unknown type. The good entry comes last, so it binds only if the
    // others do not stop the loop.
    DebugPanelStaticBinder::Bind(
        {Entry(5, "Gone"), Entry(5, "Unmarked"), {"x", "NoSuchType", "Cheat"}, Entry(5, "Cheat")});
    EXPECT_EQ(DebugPanelStaticBinder::GetBindingsForPanel("DebugPanel").size(), 1u);
    EXPECT_TRUE(HasError("debug_test.BindingTarget5, debug_test.Gone"));
    EXPECT_TRUE(HasError("NoSuchType, x.Cheat"));
    // Bindings of a named panel are not offered to another panel that has none of its own...
    Register<6>(DebugPanelButtonAttribute("Other", "", "Give"));
    // Bind replaces the earlier entries and does not add to them. The button of type 5 is gone,
    // which leaves nothing for "DebugPanel".
    DebugPanelStaticBinder::Bind({Entry(6, "Cheat")});
    EXPECT_TRUE(DebugPanelStaticBinder::GetBindingsForPanel("DebugPanel").empty());
    EXPECT_EQ(DebugPanelStaticBinder::GetBindingsForPanel("Other").size(), 1u);
    // ...and the build tooling finds every marked static method.
    std::vector<SerializableMethodInfo> marked =
        DebugPanelStaticBinder::CollectMarkedMethods(engine::TypeRegistry::Instance());
    // The search goes through the type registry, not the bound entries, so type 5 is found
    // although only type 6 is bound now. Single entries are looked up because other tests may have
    // registered types too.
    for (int i = 5; i <= 6; ++i)
        EXPECT_NE(std::find(marked.begin(), marked.end(), Entry(i, "Cheat")), marked.end());
    EXPECT_EQ(std::find(marked.begin(), marked.end(), Entry(5, "Unmarked")), marked.end());
}

}  // namespace
