// Rich-text parsing and its cache, the grid layout group with LayoutGroupExt, the placeholder
// sprite, and (windowed) tags drawn in their colours and element documents drawn over the scene.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/elements/controls.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/overlay.h"
#include "engine/ui/presentation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_ext.h"

using namespace engine;

namespace {

// Writes the parsed runs as one string the test tables can compare: each run's slice of the plain
// text in brackets, then a mark for every style it carries. A bold red x reads "[x b c255,0,0]".
// The slice shows that end is exclusive, and a size of 0 counts as no size set, so it leaves no
// mark.
std::string Runs(const RichText& t) {
    std::string out;
    for (const RichRun& r : t.runs) {
        out += "[" + t.plain.substr(r.begin, r.end - r.begin);
        if (r.bold) out += " b";
        if (r.italic) out += " i";
        if (r.size > 0) out += " s" + std::to_string(static_cast<int>(r.size));
        // Channels are floats from 0 to 1. The cast to int cuts off the fraction, so 0.5 is added
        // first: a channel that comes out as 254.99 still prints as 255.
        if (r.colored)
            out += " c" + std::to_string(static_cast<int>(r.color.r * 255 + 0.5f)) + "," +
                   std::to_string(static_cast<int>(r.color.g * 255 + 0.5f)) + "," +
                   std::to_string(static_cast<int>(r.color.b * 255 + 0.5f));
        out += "]";
    }
    return out;
}

// A tag that is not understood, or a closing tag with nothing open, stays in the plain text letter
// for letter, while a valid tag left open styles the text to its end. Empty input is expected to
// give "[]", which means one run of zero length; with no runs at all the helper would return an
// empty string.
TEST(RichTextParse, TagsBecomeRunsAndUnknownOrUnbalancedTagsStayAsText) {
    struct Case {
        const char* text;
        const char* plain;
        const char* runs;
    } cases[] = {
        {"plain", "plain", "[plain]"},
        {"<b>x</b>y", "xy", "[x b][y]"},
        {"<i><b>x</b></i>", "x", "[x b i]"},
        {"<size=14>x</size>", "x", "[x s14]"},
        {"a<color=#00ff00>g</color>a", "aga", "[a][g c0,255,0][a]"},
        {"<color=red>r<color=#0000ffff>b</color>r</color>", "rbr",
         "[r c255,0,0][b c0,0,255][r c255,0,0]"},
        {"<color=nope>x</color>", "<color=nope>x</color>", "[<color=nope>x</color>]"},
        {"</b>x", "</b>x", "[</b>x]"},
        {"<size=big>x", "<size=big>x", "[<size=big>x]"},
        {"a < b > c", "a < b > c", "[a < b > c]"},
        {"<b>open", "open", "[open b]"},
        {"", "", "[]"},
    };
    for (const Case& c : cases) {
        RichText t;
        ParseRichText(c.text, true, t);
        EXPECT_EQ(t.plain, c.plain) << c.text;
        EXPECT_EQ(Runs(t), c.runs) << c.text;
    }
    // With the flag off the tags are ordinary characters and must all survive in the plain text.
    RichText t;
    ParseRichText("<b>x</b>", false, t);
    EXPECT_EQ(t.plain, "<b>x</b>");
}

// All 400 tags must be consumed however deep they nest, leaving only the x. The test looks at the
// plain text alone and makes no demand on which colour the x ends up with.
TEST(RichTextParse, DeepNestingIsBounded) {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "<color=#ff0000>";
    s += "x";
    for (int i = 0; i < 200; ++i) s += "</color>";
    RichText t;
    ParseRichText(s, true, t);
    EXPECT_EQ(t.plain, "x");
}

TEST(RichTextCacheTest, TheSameTextIsParsedOnceAndAChangedTextAgain) {
    RichTextCache& cache = RichTextCache::Shared();
    const std::string text = "<b>score</b> <color=#ff0000>12 345 678</color> and a long tail";
    // The cache is shared by the whole program, so its counter may already be above zero. Every
    // check below is therefore relative to this reading, and the text must not have been asked for
    // earlier.
    const uint64_t before = cache.parseCount();
    const RichText* first = &cache.Get(text);
    // Comparing addresses rather than contents proves that a repeated request hands back the
    // stored entry itself.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(&cache.Get(text), first);
    EXPECT_EQ(cache.parseCount(), before + 1);
    cache.Get(text + "!");
    EXPECT_EQ(cache.parseCount(), before + 2);
    cache.Get(text, false);  // the plain form is its own entry
    EXPECT_EQ(cache.parseCount(), before + 3);
    // Asking for the plain form of the same string just before must not have displaced or altered
    // the parsed form.
    EXPECT_EQ(cache.Get(text).plain, "score 12 345 678 and a long tail");
    // Many texts: old entries are replaced, the results stay right.
    for (int i = 0; i < 1000; ++i) cache.Get("<i>" + std::to_string(i) + "</i>");
    EXPECT_EQ(cache.Get("<i>7</i>").plain, "7");
}

// The expected counts follow (size - padding + spacing + 0.001) / (cell + spacing), rounded down
// and never below 1. For the third row that is (320 + 10) / 110 = 3 across; for the second it is
// (300 - 20) / 100 = 2.8, so 2.
TEST(LayoutGroupExtTest, FlexibleDimensionsCountTheCellsThatFit) {
    Runtime rt;
    rt.CreateScene("ui");
    struct Case {
        Vector2 size;
        RectOffset padding;
        Vector2 spacing, cell;
        Vector2Int expected;
    } cases[] = {
        {{300, 200}, {}, {0, 0}, {100, 100}, {3, 2}},
        {{300, 200}, {10, 10, 0, 0}, {0, 0}, {100, 100}, {2, 2}},  // padding takes room
        {{320, 100}, {}, {10, 10}, {100, 100}, {3, 1}},            // 3 cells + 2 gaps = 320
        {{50, 50}, {}, {0, 0}, {100, 100}, {1, 1}},                // at least one
        {{299.9995f, 100}, {}, {0, 0}, {100, 100}, {3, 1}},        // the 0.001 tolerance
    };
    for (const Case& c : cases) {
        SceneObject* canvasObj = SceneObject::Create("Canvas");
        canvasObj->AddComponent<Canvas>()->_scaleWithScreenSize = false;
        canvasObj->AddComponent<RectTransform>();
        SceneObject* o = SceneObject::CreateChild("Grid", canvasObj);
        auto* rt2 = o->AddComponent<RectTransform>();
        rt2->_sizeDelta = c.size;
        auto* grid = o->AddComponent<GridLayoutGroup>();
        grid->set_padding(c.padding);
        grid->set_spacing(c.spacing);
        grid->set_cellSize(c.cell);
        UiSystem ui;
        ui.Layout({1280, 720});
        const Vector2Int d = LayoutGroupExt::GetFlexibleDimensions(grid);
        EXPECT_EQ(d.x, c.expected.x) << c.size.x;
        EXPECT_EQ(d.y, c.expected.y) << c.size.y;
        // The canvas goes away with its grid at once, so the next case lays out a scene that holds
        // only its own grid.
        Object::DestroyImmediate(canvasObj);
    }
}

TEST(GridLayoutGroupTest, ChildrenFillCellsRowByRowFromTheTopLeft) {
    Runtime rt;
    rt.CreateScene("ui");
    SceneObject* canvasObj = SceneObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>()->_scaleWithScreenSize = false;
    canvasObj->AddComponent<RectTransform>();
    SceneObject* o = SceneObject::CreateChild("Grid", canvasObj);
    auto* rtGrid = o->AddComponent<RectTransform>();
    // Anchors and pivot all sit at the bottom left, so the size delta is the full size and the
    // grid covers x 0 to 230 and y 0 to 300 on screen.
    rtGrid->_anchorMin = rtGrid->_anchorMax = rtGrid->_pivot = {0, 0};
    rtGrid->_sizeDelta = {230, 300};
    auto* grid = o->AddComponent<GridLayoutGroup>();
    grid->set_cellSize({100, 50});
    grid->set_spacing({10, 5});
    // The order is left, right, top, bottom.
    grid->set_padding({5, 5, 10, 0});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        SceneObject* c = SceneObject::CreateChild("Cell", o);
        cells.push_back(c->AddComponent<RectTransform>());
        c->AddComponent<Image>();
    }
    UiSystem ui;
    ui.Layout({1280, 720});
    // Two columns fit in 230 - 10 padding; rows go down from the top (y up on screen).
    EXPECT_EQ(cells[0]->screenRect(), (Rect{5, 240, 100, 50}));
    // The second column starts at 5 + 100 + 10 = 115. The first row's lower edge is 300 - 10 - 50
    // = 240, and each further row lies 50 + 5 lower, at 185 and then 130.
    EXPECT_EQ(cells[1]->screenRect(), (Rect{115, 240, 100, 50}));
    EXPECT_EQ(cells[2]->screenRect(), (Rect{5, 185, 100, 50}));
    EXPECT_EQ(cells[4]->screenRect(), (Rect{5, 130, 100, 50}));
    grid->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->set_constraintCount(1);
    // The rectangles are results of a layout pass, so the new constraint is checked after another
    // one. With a single column the second child drops to the second row.
    ui.Layout({1280, 720});
    EXPECT_EQ(cells[1]->screenRect(), (Rect{5, 185, 100, 50}));
}

TEST(GraphicExtTest, SetEmptyTextureSharesOnePlaceholderSprite) {
    Runtime rt;
    rt.CreateScene("ui");
    auto* a = SceneObject::Create("A")->AddComponent<Image>();
    auto* b = SceneObject::Create("B")->AddComponent<Image>();
    GraphicExt::SetEmptyTexture(a);
    GraphicExt::SetEmptyTexture(b);
    // There is nothing to assert for null: the call passes by returning without a crash.
    GraphicExt::SetEmptyTexture(nullptr);
    ASSERT_NE(a->sprite(), nullptr);
    EXPECT_EQ(a->sprite(), b->sprite());
    ASSERT_NE(a->sprite()->texture(), nullptr);
    EXPECT_EQ(a->sprite()->texture()->width(), 100);
    EXPECT_EQ(a->sprite()->texture()->height(), 100);
    EXPECT_EQ(a->sprite()->size(), Vector2(100, 100));
    EXPECT_EQ(a->sprite()->_pivot, Vector2(0.5f, 0.5f));
}

// ---- windowed
// ------------------------------------------------------------------------------------

class WindowedInterfaceTest : public ::testing::Test {
  protected:
    // Without a display the test is skipped before anything is created. TearDown still runs then,
    // which is harmless because resetting an empty unique_ptr does nothing.
    void SetUp() override {
        std::string why;
        if (!IsDisplayAvailable(&why)) GTEST_SKIP() << why;
        Log::SetStderrEnabled(false);
        Input::Reset();
        RuntimeConfig rc;
        rc.headless = false;
        runtime = std::make_unique<Runtime>(rc);
        runtime->CreateScene("ui");
        PresentationConfig pc;
        pc.headless = false;
        pc.window.hidden = true;
        presentation = Presentation::Create(*runtime, pc, &why);
        ASSERT_NE(presentation, nullptr) << why;
    }
    void TearDown() override {
        // The presentation was created from the runtime, so it is destroyed while the runtime
        // still exists.
        presentation.reset();
        runtime.reset();
    }
    // Counts the pixels of the last frame whose red, green and blue each differ from c by less
    // than 40. Rows count from the top, the right and lower bounds are exclusive, and the area is
    // clipped to the frame. A failed read gives -1, which fails both the "more than" checks and
    // the "exactly 0" check.
    int CountNear(int x0, int y0, int x1, int y1, std::array<int, 3> c) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!presentation->graphics()->ReadLastFrame(rgba, w, h)) return -1;
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                if (std::abs(p[0] - c[0]) < 40 && std::abs(p[1] - c[1]) < 40 &&
                    std::abs(p[2] - c[2]) < 40)
                    ++n;
            }
        return n;
    }
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Presentation> presentation;
};

TEST_F(WindowedInterfaceTest, TextAndOverlayTagsDrawInTheirColoursNotAsLetters) {
    SceneObject* canvasObj = SceneObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>()->_scaleWithScreenSize = false;
    canvasObj->AddComponent<RectTransform>();
    SceneObject* o = SceneObject::CreateChild("Label", canvasObj);
    auto* rt = o->AddComponent<RectTransform>();
    rt->_anchorMin = rt->_anchorMax = rt->_pivot = {0, 1};  // top-left corner
    rt->_sizeDelta = {600, 100};
    auto* text = o->AddComponent<Text>();
    text->set_fontSize(80);
    text->set_text("<color=#00ff00>MMMM</color>");
    runtime->Frame();
    // Top-left 600 x 100 (rows from the top): green glyphs, nothing red.
    EXPECT_GT(CountNear(0, 0, 600, 100, {0, 255, 0}), 500);
    // The overlay: a red label at the bottom.
    Overlay::Label({0, 600, 600, 100}, "<b><color=#ff0000>MMMM</color></b>", 80);
    // The label was requested after the previous frame, so another frame has to run before its
    // pixels can be read.
    runtime->Frame();
    EXPECT_GT(CountNear(0, 600, 600, 720, {255, 0, 0}), 500);
    EXPECT_EQ(CountNear(0, 600, 600, 720, {255, 255, 255}), 0);  // no literal tags in white
}

TEST_F(WindowedInterfaceTest, ElementDocumentIsDrawnWithWidgetsAndStillTakesInjectedClicks) {
    auto* doc = SceneObject::Create("Panel")->AddComponent<elements::UIDocument>();
    auto sheet = elements::StyleSheet::FromText(
        ".big { width: 300px; height: 120px; background-color: #ff00ff; }");
    // The panel is given a bare pointer, so the local sheet must stay in scope while frames are
    // drawn.
    doc->panel()->styleSheets().push_back(sheet.get());
    auto* b = doc->rootVisualElement()->Add(std::make_unique<elements::Button>("Go"));
    b->AddToClassList("big");
    auto* t = doc->rootVisualElement()->Add(std::make_unique<elements::Toggle>("On", true));
    auto* d = doc->rootVisualElement()->Add(
        std::make_unique<elements::DropdownField>("Pick", std::vector<std::string>{"a", "b"}, 0));
    int clicks = 0;
    b->clicked().Add([&] { ++clicks; });
    runtime->Frame();
    runtime->Frame();
    // The layout is read only after frames have run, since the style sheet's width and height have
    // to be applied first.
    const Rect r = b->layout();
    // The button covers 300 x 120 = 36000 pixels. The limit of 20000 leaves room for the caption
    // and the edges.
    EXPECT_GT(
        CountNear(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                  static_cast<int>(r.y + r.height), {255, 0, 255}),
        20000);
    // Layout y grows downwards but pointer y grows upwards, hence the flip against the window
    // height of 720. A button at y 0 is pressed at 700, 20 pixels inside its top edge.
    const Vector2 at{r.x + 20, 720 - (r.y + 20)};
    InputInjector::PointerDown(at);
    // Press and release fall in separate frames, so the interface sees the button held before it
    // is let go.
    runtime->Frame();
    InputInjector::PointerUp(at);
    runtime->Frame();
    EXPECT_EQ(clicks, 1);
    d->Open();
    runtime->Frame();  // the open list draws too
    EXPECT_GT(t->layout().height, 0);
}

}  // namespace
