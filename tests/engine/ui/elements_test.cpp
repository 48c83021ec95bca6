// The element-tree interface run headless: queries, classes, style sheets, layout, and every
// control operated by injected pointer input on its laid-out rectangle.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/elements/controls.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/presentation.h"

using namespace engine;
using namespace engine::elements;

namespace {

// Exercises the element-tree interface without a window, on a 1280x720 screen, with one document
// whose root each test fills. Add takes ownership of an element and returns a plain pointer to it,
// which the tests keep for queries and checks. Styles, layout and input are brought up to date by
// runtime->Frame(), so a rectangle is meaningful once a frame has run after the last change.
// Press, Release and Click take positions in layout coordinates and turn them into input
// coordinates, with one frame for each step. Static input state is reset around each test.
class ElementsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Input::Reset();
        runtime = std::make_unique<Runtime>();
        runtime->CreateScene("ui");
        presentation = Presentation::Create(*runtime, PresentationConfig{});
        doc = SceneObject::Create("Panel")->AddComponent<UIDocument>();
        root = doc->rootVisualElement();
    }
    void TearDown() override {
        presentation.reset();
        runtime.reset();
        Input::Reset();
    }
    // Element rectangles are top-left based; injected input is bottom-left based.
    static Vector2 ToInput(Vector2 p) { return {p.x, Screen::height() - p.y}; }
    // Needs a laid-out element, so run a frame after adding it and before calling this.
    static Vector2 Centre(const VisualElement* e) {
        const Rect& r = e->layout();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void Press(Vector2 p) {
        InputInjector::PointerDown(ToInput(p));
        runtime->Frame();
    }
    void Release(Vector2 p) {
        InputInjector::PointerUp(ToInput(p));
        runtime->Frame();
    }
    void Click(Vector2 p) {
        Press(p);
        Release(p);
    }
    // The centre is worked out once, before the press. If the press changes the layout, as with an
    // open dropdown, the release still happens at the same point.
    void Click(const VisualElement* e) { Click(Centre(e)); }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Presentation> presentation;
    UIDocument* doc = nullptr;
    VisualElement* root = nullptr;
};

TEST_F(ElementsTest, QueriesFindElementsByNameTypeAndClass) {
    // The tree is assembled while detached and joins the document in one step, when root takes it
    // over. The plain pointers stay valid, because ownership moves and the elements do not.
    auto group = std::make_unique<VisualElement>();
    group->set_name("ContentContainer");
    auto* inner = group->Add(std::make_unique<Foldout>("Level"));
    auto* prev = inner->Add(std::make_unique<Button>("Prev Level"));
    prev->AddToClassList("debug-panel-button");
    auto* next = inner->Add(std::make_unique<Button>("Next Level"));
    next->set_name("Next");
    root->Add(std::move(group));

    EXPECT_EQ(root->Q("ContentContainer")->childCount(), 1);
    EXPECT_EQ(root->Q<Button>(), prev);  // depth first, inside the foldout's content
    EXPECT_EQ(root->Q<Button>("Next"), next);
    EXPECT_EQ(root->Q<Button>({}, "debug-panel-button"), prev);
    EXPECT_EQ(root->Q<Toggle>(), nullptr);
    EXPECT_EQ(root->Q("Missing"), nullptr);
    EXPECT_EQ(root->Query<Button>().size(), 2u);
    // A foldout puts added children into its content container rather than directly under itself,
    // so that it can hide them while its header stays visible.
    EXPECT_EQ(prev->parent(), inner->contentContainer());
    EXPECT_EQ(prev->document(), doc);
    EXPECT_EQ(root->parent(), doc->panel());

    // Classes: no duplicates, removal of exactly the class, toggling.
    prev->AddToClassList("debug-panel-button");
    EXPECT_EQ(prev->GetClasses().size(), 1u);
    prev->ToggleInClassList("hidden");
    EXPECT_TRUE(prev->ClassListContains("hidden"));
    // Sets the class on or off by the flag, unlike the toggle above, whose result depends on the
    // current state.
    prev->EnableInClassList("hidden", false);
    EXPECT_FALSE(prev->ClassListContains("hidden"));
    prev->RemoveFromClassList("debug-panel-button");
    EXPECT_TRUE(prev->GetClasses().empty());

    // Taking an element out hands it back; it no longer belongs to the document.
    std::unique_ptr<VisualElement> taken = next->RemoveFromHierarchy();
    EXPECT_EQ(taken.get(), next);
    EXPECT_EQ(next->document(), nullptr);
    EXPECT_EQ(root->Query<Button>().size(), 1u);
}

TEST_F(ElementsTest, ButtonsClickOnReleaseOverThemAndNotWhenDisabledHiddenOrLeft) {
    auto* b = root->Add(std::make_unique<Button>("Get Money"));
    int clicks = 0, downs = 0;
    b->clicked().Add([&] { ++clicks; });
    root->onPointerDown().Add([&] { ++downs; });  // bubbles up from the button
    runtime->Frame();
    // A button without an area could not be hit, and the checks for "no click" below would then
    // pass for the wrong reason.
    ASSERT_GT(b->layout().width, 0);
    ASSERT_GT(b->layout().height, 0);

    Click(b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);

    // Pressed on it, released away from it: no click.
    const Vector2 at = Centre(b);
    Press(at);
    EXPECT_TRUE(b->isPressed());
    Release({at.x, at.y + 300});
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(clicks, 1);

    // Disabling the root is enough: the state applies to the button beneath it as well.
    root->SetEnabled(false);
    Click(at);
    EXPECT_EQ(clicks, 1);
    b->Click();  // the API obeys the same rule
    EXPECT_EQ(clicks, 1);
    root->SetEnabled(true);

    b->AddToClassList("hidden");
    // The class changes what is displayed once styles are resolved again, so a frame has to run
    // before the check and the press.
    runtime->Frame();
    EXPECT_FALSE(b->displayedInHierarchy());
    Click(at);
    EXPECT_EQ(clicks, 1);
    b->RemoveFromClassList("hidden");
    runtime->Frame();
    // The final click shows that the earlier refusals came from the two states and did not break
    // the button for good.
    Click(b);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ElementsTest, AnElementRemovedWhileHeldIsForgotten) {
    auto* b = root->Add(std::make_unique<Button>("Gone"));
    runtime->Frame();
    const Vector2 at = Centre(b);
    // A press makes the button the captured element, the one the release would be sent to. That
    // link is what the removal below has to cut.
    Press(at);
    EXPECT_EQ(ElementInput::captured(), b);
    b->RemoveFromHierarchy();  // deleted here
    EXPECT_EQ(ElementInput::captured(), nullptr);
    Release(at);  // nothing to call: must not touch the deleted button
}

TEST_F(ElementsTest, DocumentsTakePressesBeforeTheCanvasOnlyWhereTheyHaveElements) {
    // The button sits at the top of the root, where children are stacked from the top down, so a
    // point at y = 700 of 720 is well clear of it.
    auto* b = root->Add(std::make_unique<Button>("Top"));
    runtime->Frame();
    Press(Centre(b));
    EXPECT_TRUE(Input::pointerOverInterface());
    Release(Centre(b));
    // The root covers the screen but takes no hits itself.
    Press({640, 700});
    EXPECT_FALSE(Input::pointerOverInterface());
    Release({640, 700});
}

TEST_F(ElementsTest, TogglesNotifyChangesOnly) {
    auto* t = root->Add(std::make_unique<Toggle>("God mode", true));
    std::vector<bool> heard;
    t->onValueChanged().Add([&](bool v) { heard.push_back(v); });
    runtime->Frame();
    // From true, the first click gives false and the second gives true; both are heard. Setting
    // true again changes nothing, the silent setter moves to false unheard, and the last call
    // finds false already there. That leaves {false, true}.
    Click(t);
    EXPECT_FALSE(t->value());
    Click(t);
    t->set_value(true);  // no change
    t->SetValueWithoutNotify(false);
    t->set_value(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(ElementsTest, DropdownOpensOnPressAndSelectsTheChoicePressed) {
    auto* d = root->Add(std::make_unique<DropdownField>(
        "Level", std::vector<std::string>{"One", "Two", "Three"}, 0));
    // Placed right under the dropdown, so that the open list overlaps something that could take
    // the press by mistake.
    root->Add(std::make_unique<Label>("below"));
    std::vector<int> heard;
    int downs = 0;
    d->onValueChanged().Add([&](int i) { heard.push_back(i); });
    d->onPointerDown().Add([&] { ++downs; });
    runtime->Frame();

    // The press opens the list, and the release of the same click over the field must not close it
    // again.
    Click(d);
    EXPECT_EQ(downs, 1);
    ASSERT_TRUE(d->isOpen());
    EXPECT_EQ(ElementInput::openDropdown(), d);
    // The open list lies over the label below and takes the press.
    const Rect third = d->ChoiceRect(2);
    Click(Vector2(third.x + third.width / 2, third.y + third.height / 2));
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(d->index(), 2);
    EXPECT_EQ(d->value(), "Three");

    // A press outside closes without a change.
    Click(d);
    ASSERT_TRUE(d->isOpen());
    // Far from the list, near the bottom right corner. Index 2 stays selected, so the check below
    // still hears the one earlier change.
    Click({1200, 700});
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(heard, (std::vector<int>{2}));

    // Through the API: out of range selects nothing; new choices keep a valid index.
    d->set_index(7);
    EXPECT_EQ(d->index(), -1);
    d->SetIndexWithoutNotify(1);
    // The silent setter left index 1, which a single choice no longer allows, so it moves to 0.
    // Neither step is reported, hence the final {2, -1}.
    d->set_choices({"A"});
    EXPECT_EQ(d->index(), 0);
    EXPECT_EQ(heard, (std::vector<int>{2, -1}));
}

TEST_F(ElementsTest, RepeatButtonCallsAfterTheDelayThenEveryIntervalWhileHeldOver) {
    int calls = 0;
    // 60 frames a second: 100 ms delay, then every 50 ms.
    auto* r = root->Add(std::make_unique<RepeatButton>(
        "+", [&] { ++calls; }, 100, 50));
    runtime->Frame();
    const Vector2 at = Centre(r);
    Press(at);
    EXPECT_EQ(calls, 0);
    // Press already ran one frame with the button held. With these five that makes 6 frames of
    // 1/60 s, the full 100 ms of the delay and the first call.
    for (int i = 0; i < 5; ++i) runtime->Frame();  // 100 ms held
    EXPECT_EQ(calls, 1);
    // 30 frames are 500 ms, and 500 / 50 = 10 further calls on top of the first one.
    for (int i = 0; i < 30; ++i) runtime->Frame();  // +500 ms
    EXPECT_EQ(calls, 11);
    // Moved off it: no calls; back over it: calls again.
    InputInjector::PointerMove(ToInput({at.x, at.y + 300}));
    for (int i = 0; i < 12; ++i) runtime->Frame();
    EXPECT_EQ(calls, 11);
    InputInjector::PointerMove(ToInput(at));
    // Six frames last 100 ms, enough for a whole delay or for two intervals. The check asks for
    // more than 11 and leaves open which of them applies after coming back.
    for (int i = 0; i < 6; ++i) runtime->Frame();
    EXPECT_GT(calls, 11);
    const int before = calls;
    Release(at);
    for (int i = 0; i < 30; ++i) runtime->Frame();
    EXPECT_EQ(calls, before);
}

TEST_F(ElementsTest, FoldoutShowsAndHidesItsContent) {
    auto* f = root->Add(std::make_unique<Foldout>("Level", true));
    auto* b = f->Add(std::make_unique<Button>("Next Level"));
    std::vector<bool> heard;
    f->onValueChanged().Add([&](bool v) { heard.push_back(v); });
    runtime->Frame();
    EXPECT_TRUE(b->displayedInHierarchy());
    // Kept from the open state for comparison, because the layout is overwritten as soon as the
    // foldout closes.
    const float openHeight = f->layout().height;
    // The header is the part that reacts. The two frames inside Click also redo the layout, so the
    // folded height can be read straight away.
    Click(f->header());
    EXPECT_FALSE(f->value());
    EXPECT_FALSE(b->displayedInHierarchy());
    EXPECT_LT(f->layout().height, openHeight);
    // Opening from code is reported to listeners just as a click is, which gives the second entry
    // in the list.
    f->set_value(true);
    runtime->Frame();
    EXPECT_TRUE(b->displayedInHierarchy());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(ElementsTest, ListViewMakesBindsAndScrollsRowsOfVaryingHeight) {
    std::vector<std::string> lines;
    // Rows 0, 3, 6 and so on have two lines and the others one, so row 0 must turn out taller than
    // row 1.
    for (int i = 0; i < 60; ++i) lines.push_back(i % 3 ? "line" : "two\nlines");
    auto* list = root->Add(std::make_unique<ListView>());
    list->style().height = 200;
    list->style().flexGrow = 0;  // lists grow into the room left by default
    // The list asks for the number of items, makes an element per row and binds each to an index.
    // The functions refer to `lines` itself, so later changes to it are seen, but not before
    // RefreshItems is called.
    list->itemsSource = [&] { return static_cast<int>(lines.size()); };
    list->makeItem = [] { return std::make_unique<Label>(); };
    list->bindItem = [&](VisualElement* e, int i) {
        static_cast<Label*>(e)->set_text(lines[static_cast<size_t>(i)]);
    };
    // Builds the rows at once, so their number can be checked before a frame; their heights need
    // the layout of the next one.
    list->RefreshItems();
    ASSERT_EQ(list->rowCount(), 60);
    runtime->Frame();
    EXPECT_GT(list->RowAt(0)->layout().height, list->RowAt(1)->layout().height);
    EXPECT_FLOAT_EQ(list->layout().height, 200);
    EXPECT_GT(list->contentHeight(), 200);

    list->ScrollToItem(59);
    runtime->Frame();
    // Showing the last row means scrolling as far as possible, so the offset equals its maximum.
    // The bottom of row 59 then ends at the bottom of the list, give or take float rounding.
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset());
    const Rect last = list->RowAt(59)->layout();
    EXPECT_LE(last.y + last.height, list->layout().y + list->layout().height + 0.01f);
    // A row scrolled out of the viewport takes no hits.
    EXPECT_EQ(ElementInput::Pick(*doc->panel(), Centre(list->RowAt(0))), nullptr);

    // Three rows replace sixty while the list is still scrolled to the end. The old offset would
    // leave it showing empty space.
    lines.resize(3);
    list->RefreshItems();
    runtime->Frame();
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);  // the shorter content clamps the offset
    EXPECT_EQ(static_cast<Label*>(list->RowAt(0))->text(), "two\nlines");

    // Selection by the pointer when the list allows it.
    list->selectionType = SelectionType::Single;
    // Starts at a value that is no row index, so the check also fails if the callback is never
    // called.
    int selected = -2;
    list->onSelectionChange().Add([&](int i) { selected = i; });
    Click(list->RowAt(1));
    EXPECT_EQ(selected, 1);
}

TEST_F(ElementsTest, StyleSheetsGiveClassesTheirLooksAndLaterMoreSpecificRulesWin) {
    std::vector<std::string> problems;
    auto sheet = StyleSheet::FromText(R"(
        /* the panel's look */
        .debug-panel-horizontal { flex-direction: row; }
        Button { height: 30px; background-color: #102030; }
        .debug-panel-button { height: 40px; }
        Button { height: 50px; }                 /* less specific: loses to the class */
        #Special.debug-panel-button { height: 60px; color: rgb(255, 0, 0); }
        .invisible { display: none }
    )",
                                      &problems);
    // The message after << is evaluated on failure alone. That matters, because front() must not
    // be called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The panel stores a plain pointer, so `sheet` has to outlive the frames that resolve styles
    // from it.
    doc->panel()->styleSheets().push_back(sheet.get());
    auto* row = root->Add(std::make_unique<VisualElement>());
    row->AddToClassList("debug-panel-horizontal");
    auto* a = row->Add(std::make_unique<Button>("Prev Level"));
    auto* b = row->Add(std::make_unique<Button>("Next Level"));
    a->AddToClassList("debug-panel-button");
    b->AddToClassList("debug-panel-button");
    b->set_name("Special");
    auto* plain = root->Add(std::make_unique<Button>("Plain"));
    runtime->Frame();
    // Both `Button` rules match all three buttons and the later one gives 50. The class rule beats
    // them with 40 for `a`, and name plus class beats that with 60 for `b`. `plain` has no class
    // and keeps 50.
    EXPECT_FLOAT_EQ(a->layout().height, 40);
    EXPECT_FLOAT_EQ(b->layout().height, 60);
    EXPECT_FLOAT_EQ(plain->layout().height, 50);
    EXPECT_EQ(b->resolvedStyle().color, Color(1, 0, 0, 1));
    // Properties are resolved one by one: the first `Button` rule lost its height to later rules,
    // but its background still applies, because no stronger rule sets one.
    EXPECT_EQ(a->resolvedStyle().backgroundColor,
              Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1));
    // In a row: side by side.
    EXPECT_FLOAT_EQ(a->layout().y + a->layout().height / 2, b->layout().y + a->layout().height / 2);
    // `b` begins where `a` ends or further right. The small slack allows for float rounding in the
    // two positions.
    EXPECT_GT(b->layout().x, a->layout().x + a->layout().width - 0.01f);
    // The inline style wins over every sheet.
    plain->style().height = 22;
    plain->AddToClassList("invisible");
    runtime->Frame();
    EXPECT_FALSE(plain->displayedInHierarchy());
    plain->RemoveFromClassList("invisible");
    runtime->Frame();
    EXPECT_FLOAT_EQ(plain->layout().height, 22);
}

TEST(StyleSheetText, MalformedTextIsReportedAndSkippedNeverFatal) {
    // Broken in different places: braces, values, selectors, comments and raw bytes. The loop
    // requires just that parsing returns and that any rule which is kept has a selector; the
    // number of reports is left open.
    const char* bad[] = {
        "",
        "{",
        "}",
        "Button { height: ; }",
        "Button { height: tall; colour: red; }",
        ".a > .b { height: 3px; }",
        "Button { height: 3px",
        "/* unclosed comment",
        "..{}",
        "# { display: none; }",
        "Button { background-color: rgb(1, 2); }",
        "\x01\x02\xff{\xfe:\xfd;}",
    };
    for (const char* text : bad) {
        std::vector<std::string> problems;
        auto sheet = StyleSheet::FromText(text, &problems);
        for (const StyleRule& r : sheet->rules()) EXPECT_FALSE(r.selectors.empty()) << text;
    }
    std::vector<std::string> problems;
    // A bad value costs its own declaration and not the whole rule: the height is left unset and
    // reported once, while the width after it is still read.
    auto sheet = StyleSheet::FromText("Button { height: tall; width: 10px; }", &problems);
    ASSERT_EQ(sheet->rules().size(), 1u);
    EXPECT_EQ(sheet->rules()[0].values.width, 10.0f);
    EXPECT_FALSE(sheet->rules()[0].values.height.has_value());
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(ElementsTest, FlexGrowSharesTheRoomLeftAndDisplayNoneTakesNone) {
    auto* top = root->Add(std::make_unique<VisualElement>());
    // A fixed height that the growing element has to leave free.
    top->style().height = 100;
    auto* fill = root->Add(std::make_unique<VisualElement>());
    fill->style().flexGrow = 1;
    auto* gone = root->Add(std::make_unique<VisualElement>());
    gone->style().height = 50;
    // Hidden by its class, so its 50 must not be set aside. If it were, the growing element would
    // get 570 instead of 620.
    gone->AddToClassList("hidden");
    runtime->Frame();
    EXPECT_FLOAT_EQ(top->layout().y, 0);
    EXPECT_FLOAT_EQ(fill->layout().y, 100);
    EXPECT_FLOAT_EQ(fill->layout().height, 620);  // 720 - 100
    // Nothing sets a width here; in a column, children are stretched to the full width of the
    // parent.
    EXPECT_FLOAT_EQ(fill->layout().width, 1280);
}

}  // namespace
