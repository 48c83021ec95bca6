/*
 * Keeps the list of enabled documents, lays out their element trees and routes the pointer to
 * them. ElementSystem::Layout sorts the active documents and runs ElementLayout on each, which
 * resolves styles from the top down, measures sizes from the leaves up and then hands out
 * rectangles. ElementInput::Process picks against those rectangles, so a layout has to come first.
 * Between a press and its release, file-level pointers remember the captured control and the open
 * dropdown, and ElementInput::Forget must clear them when an element goes away.
 */
#include "engine/ui/elements/ui_document.h"

#include <algorithm>

#include "engine/ui/elements/controls.h"
#include "engine/ui/elements/visual_tree_asset.h"

namespace engine::elements {
namespace {

// Holds documents in the order they were enabled, without owning them. Each one's listSlot_ is its
// index here, so the list must not be reordered without renumbering.
std::vector<UIDocument*>& Documents() {
    static std::vector<UIDocument*> list;
    return list;
}

// Documents in drawing order (as of the last layout), reused every frame.
std::vector<UIDocument*>& Ordered() {
    static std::vector<UIDocument*> list;
    return list;
}

// These rules have low specificity (1 for a type, 10 for a class), and the sheet comes first in
// each panel, so a document's own rule wins even on a tie. The font size and colour given to Panel
// reach its descendants by inheritance.
const char* kDefaultSheet = R"(
Panel { font-size: 16px; color: #e8eaf0; }
.hidden { display: none; }
Button, RepeatButton { padding: 6px; margin: 2px; background-color: #3a4254; border-radius: 4px; }
Toggle, DropdownField { padding: 4px; margin: 2px; }
.unity-foldout__toggle { padding: 4px; margin: 2px; }
.unity-foldout__content { padding: 4px; }
ScrollView, ListView { flex-grow: 1; }
)";

// A rule that fits the element being resolved. The values pointer leads into the sheet's own rule
// list, so it is good just while that list stays unchanged.
struct Match {
    int specificity;
    int order;
    const StyleValues* values;
};

// Sheets in force while resolving (ancestors first), matches of one element: reused storage.
std::vector<const StyleSheet*>& SheetStack() {
    static std::vector<const StyleSheet*> v;
    return v;
}
// Shared by all levels of the recursion in Resolve, so its contents must be used up before the
// children are visited.
std::vector<Match>& Matches() {
    static std::vector<Match> v;
    return v;
}

// The control that took the last press and receives the pointer until release. It does not own the
// element.
VisualElement* g_captured = nullptr;
DropdownField* g_openDropdown = nullptr;
// The row pressed in the open list, or -1 for none.
int g_pressedChoice = -1;

// Looks at this element alone. Pick starts at the root and stops at the first hidden element, so
// hidden ancestors are covered.
bool Displayed(const VisualElement& e) {
    return e.resolvedStyle().display != Display::None && e.visible();
}

}  // namespace

struct DocumentSlot {
    static void Remove(UIDocument* d) {
        // A negative slot means not listed, which makes a second removal harmless, as when a
        // disabled document is destroyed.
        if (d->listSlot_ < 0) return;
        auto& v = Documents();
        v.erase(v.begin() + d->listSlot_);
        // Erasing moves the later documents down by one, so their slots are renumbered: removing
        // slot 1 of 0, 1, 2 turns 2 into 1.
        for (size_t i = static_cast<size_t>(d->listSlot_); i < v.size(); ++i)
            v[i]->listSlot_ = static_cast<int>(i);
        d->listSlot_ = -1;
    }
};

// Parsed once, on first use, and kept for the rest of the program because the panels hold plain
// pointers to it.
const StyleSheet& DefaultStyleSheet() {
    static const std::unique_ptr<StyleSheet> sheet = StyleSheet::FromText(kDefaultSheet);
    return *sheet;
}

UIDocument::UIDocument() : panel_(std::make_unique<PanelRoot>()) {
    // The panel and the root ignore picking, so a press on an empty part of the screen can reach a
    // document below or the caller.
    panel_->pickingMode = PickingMode::Ignore;
    panel_->ownerDocument_ = this;
    panel_->styleSheets().push_back(&DefaultStyleSheet());
    auto root = std::make_unique<VisualElement>();
    root->set_name("root");
    root->pickingMode = PickingMode::Ignore;
    root->style().flexGrow = 1;
    // The panel owns the root; root_ is a plain pointer that lasts as long as the panel.
    root_ = panel_->HierarchyAdd(std::move(root));
}

UIDocument::~UIDocument() {
    DocumentSlot::Remove(this);
    // Destroys the elements here, while the other members of the document still exist.
    panel_.reset();
}

VisualElement* UIDocument::rootVisualElement() {
    if (!sourceCloned_) {
        // Set before cloning, so a call made during the cloning cannot start a second one. It also
        // stays set when there is no source asset, which leaves the root empty.
        sourceCloned_ = true;
        if (const VisualTreeAsset* source = _sourceAsset.get()) source->CloneTree(*root_);
    }
    return root_;
}

const std::vector<UIDocument*>& UIDocument::enabledDocuments() {
    return Documents();
}

void UIDocument::OnEnable() {
    // Builds the tree on first enabling, even if nobody has asked for the root yet.
    rootVisualElement();
    for (const Ref<StyleSheet>& s : _styleSheets) {
        const StyleSheet* sheet = s.get();
        auto& sheets = panel_->styleSheets();
        // Enabling again must not add a sheet twice, hence the search. New sheets go to the end,
        // where they win ties against the default sheet.
        if (sheet && std::find(sheets.begin(), sheets.end(), sheet) == sheets.end())
            sheets.push_back(sheet);
    }
    if (listSlot_ >= 0) return;
    listSlot_ = static_cast<int>(Documents().size());
    Documents().push_back(this);
}

void UIDocument::OnDisable() {
    DocumentSlot::Remove(this);
}

// ---- layout -------------------------------------------------------------------------------------

void ElementLayout::Run(VisualElement& root, const Rect& area, float scale) {
    SheetStack().clear();
    // Styles must be resolved first because measuring reads them, and sizes must be known before
    // space is shared out. The root gets the given area whatever size it measured.
    Resolve(root, nullptr, scale);
    root.measured_ = {area.width, area.height};
    Measure(root, area.width);
    Arrange(root, area);
}

void ElementLayout::Resolve(VisualElement& e, const ResolvedStyle* parent, float scale) {
    auto& stack = SheetStack();
    const size_t depth = stack.size();
    // Sheets attached to an element apply to it and everything below it. They go on the stack
    // after those of its ancestors, so the nearer sheet wins a tie.
    for (const StyleSheet* s : e.sheets_)
        if (s) stack.push_back(s);
    auto& matches = Matches();
    matches.clear();
    int order = 0;
    for (const StyleSheet* sheet : stack)
        for (const StyleRule& rule : sheet->rules()) {
            // A rule counts once, with its most specific matching selector: if both parts of
            // ".wide, Button" match, it gets 10. The -1 stands for no match, since "*" matches
            // with 0.
            int best = -1;
            for (const Selector& sel : rule.selectors)
                if (StyleSheet::Matches(sel, e)) best = std::max(best, sel.Specificity());
            if (best >= 0) matches.push_back({best, order, &rule.values});
            ++order;
        }
    // Insertion sort: stable, and it needs no scratch memory.
    for (size_t i = 1; i < matches.size(); ++i)
        for (size_t j = i; j > 0 && matches[j - 1].specificity > matches[j].specificity; --j)
            std::swap(matches[j - 1], matches[j]);
    StyleValues v;
    for (const Match& m : matches) v.Apply(*m.values);
    // Inline values come last and so beat any rule.
    v.Apply(e.inline_);

    ResolvedStyle r;
    if (parent) {  // inherited, as text properties are
        r.fontSize = parent->fontSize;
        r.color = parent->color;
    } else {
        // Only the root scales the default size. At scale 2 it becomes 32, and children inherit 32
        // without scaling it again, while an explicit 20px becomes 40 at any depth.
        r.fontSize *= scale;
    }
    // An unset length keeps its default, so the -1 that means "from the content" is not touched.
    // Growth factors are shares rather than lengths and are not scaled.
    auto len = [&](const std::optional<float>& f, float& out) {
        if (f) out = *f * scale;
    };
    if (v.display) r.display = *v.display;
    if (v.flexDirection) r.flexDirection = *v.flexDirection;
    if (v.flexGrow) r.flexGrow = std::max(0.0f, *v.flexGrow);
    len(v.width, r.width);
    len(v.height, r.height);
    len(v.minWidth, r.minWidth);
    len(v.minHeight, r.minHeight);
    len(v.maxHeight, r.maxHeight);
    len(v.margin, r.margin);
    len(v.padding, r.padding);
    len(v.fontSize, r.fontSize);
    len(v.borderWidth, r.borderWidth);
    len(v.borderRadius, r.borderRadius);
    if (v.color) r.color = *v.color;
    if (v.backgroundColor) r.backgroundColor = *v.backgroundColor;
    if (v.borderColor) r.borderColor = *v.borderColor;
    e.resolved_ = r;
    // Below a hidden element the old styles stay in place. Measure, Arrange, DrawTree and Pick
    // stop at such an element too, so they do not read them.
    if (r.display != Display::None)
        for (auto& c : e.children_) Resolve(*c, &e.resolved_, scale);
    // Takes this element's sheets off again, so its siblings do not see them.
    stack.resize(depth);
}

Vector2 ElementLayout::Measure(VisualElement& e, float available) {
    const ResolvedStyle& r = e.resolved_;
    if (r.display == Display::None) {
        e.measured_ = Vector2(0);
        return Vector2(0);
    }
    const float pad = r.padding, m = r.margin;
    // A set width includes the padding but not the margin. With 200 available, margin 2 and
    // padding 6 the content gets 184; with a width of 100 it gets 88.
    const float innerAvail = std::max(0.0f, (r.width >= 0 ? r.width : available - 2 * m) - 2 * pad);
    const Vector2 content = e.MeasureContent(innerAvail);
    Vector2 kids(0);
    const bool row = r.flexDirection == FlexDirection::Row;
    for (auto& c : e.children_) {
        // Each child is offered the full inner width, even in a row. Sizes add up along the
        // direction of flow, and the largest counts across it.
        const Vector2 s = Measure(*c, innerAvail);
        if (row) {
            kids.x += s.x;
            kids.y = std::max(kids.y, s.y);
        } else {
            kids.x = std::max(kids.x, s.x);
            kids.y += s.y;
        }
    }
    float w = std::max(content.x, kids.x) + 2 * pad;
    float h = std::max(content.y, kids.y) + 2 * pad;
    if (r.width >= 0) w = r.width;
    if (r.height >= 0) h = r.height;
    w = std::max(w, r.minWidth);
    h = std::max(h, r.minHeight);
    // The maximum is applied after the minimum, so it wins if the two conflict.
    if (r.maxHeight >= 0) h = std::min(h, r.maxHeight);
    // A growing scroll container takes the room left to it rather than its content's height.
    if (e.clipsChildren() && r.height < 0 && r.flexGrow > 0) h = std::max(r.minHeight, 2 * pad);
    // The stored size leaves the margin out, while the returned one includes it for the parent's
    // sum. Content of 50 x 16 with padding 6 and margin 2 stores 62 x 28 and returns 66 x 32.
    e.measured_ = {w, h};
    return {w + 2 * m, h + 2 * m};
}

void ElementLayout::Arrange(VisualElement& e, const Rect& rect) {
    e.layout_ = rect;
    const ResolvedStyle& r = e.resolved_;
    if (r.display == Display::None) return;
    const float pad = r.padding;
    const Rect inner{rect.x + pad, rect.y + pad, std::max(0.0f, rect.width - 2 * pad),
                     std::max(0.0f, rect.height - 2 * pad)};
    const bool row = r.flexDirection == FlexDirection::Row;
    // OnLayoutDone can ask for one more pass by returning true. The second pass reads the scroll
    // offset afresh, and the limit of two keeps the loop from running on.
    for (int pass = 0; pass < 2; ++pass) {
        float used = 0, grow = 0;
        for (auto& c : e.children_) {
            if (c->resolved_.display == Display::None) continue;
            used += (row ? c->measured_.x : c->measured_.y) + 2 * c->resolved_.margin;
            grow += c->resolved_.flexGrow;
        }
        const float free = (row ? inner.width : inner.height) - used;
        float cursor = row ? inner.x : inner.y - e.scrollOffset();
        for (auto& c : e.children_) {
            const ResolvedStyle& cr = c->resolved_;
            if (cr.display == Display::None) {
                c->layout_ = {cursor, cursor, 0, 0};
                continue;
            }
            const float m = cr.margin;
            // Spare room is split by growth factor: 100 pixels between factors 1 and 3 gives 25
            // and 75. When the children do not fit, nothing shrinks and they overflow.
            const float extra = free > 0 && grow > 0 ? free * cr.flexGrow / grow : 0;
            Rect cr2;
            if (row) {
                const float w = c->measured_.x + extra;
                // Across the flow, a child without a set height is stretched to the inner height
                // less its margins. Columns do the same with the width.
                const float h =
                    cr.height >= 0 ? c->measured_.y : std::max(0.0f, inner.height - 2 * m);
                cr2 = {cursor + m, inner.y + m, w, h};
                cursor += w + 2 * m;
            } else {
                const float h = c->measured_.y + extra;
                const float w =
                    cr.width >= 0 ? c->measured_.x : std::max(0.0f, inner.width - 2 * m);
                cr2 = {inner.x + m, cursor + m, w, h};
                cursor += h + 2 * m;
            }
            Arrange(*c, cr2);
        }
        if (!e.OnLayoutDone()) break;
    }
}

// ---- pointer ------------------------------------------------------------------------------------

VisualElement* ElementInput::Pick(VisualElement& e, Vector2 p) {
    if (!Displayed(e)) return nullptr;
    const bool inside = e.layout_.Contains(p);
    // A clipping element hides what lies outside it, so its children cannot be hit there. Without
    // clipping, children that overflow can still be hit.
    if (e.clipsChildren() && !inside) return nullptr;
    // Goes from the last child to the first, as later ones are drawn on top. An element that
    // ignores picking still lets its children be hit.
    for (auto it = e.children_.rbegin(); it != e.children_.rend(); ++it)
        if (VisualElement* hit = Pick(**it, p)) return hit;
    return inside && e.pickingMode == PickingMode::Position ? &e : nullptr;
}

VisualElement* ElementInput::captured() {
    return g_captured;
}
DropdownField* ElementInput::openDropdown() {
    return g_openDropdown;
}
void ElementInput::SetOpenDropdown(DropdownField* d) {
    // Closes the list that was open before, so that at most one is remembered. Resetting the
    // pressed row keeps a press on the old list from choosing in the new one.
    if (g_openDropdown && g_openDropdown != d) g_openDropdown->Close();
    g_openDropdown = d;
    g_pressedChoice = -1;
}

void ElementInput::Forget(const VisualElement* e) {
    // Forgets the pointers without calling the element, and descends just while something is still
    // remembered.
    if (g_captured == e) g_captured = nullptr;
    if (g_openDropdown == e) {
        g_openDropdown = nullptr;
        g_pressedChoice = -1;
    }
    // An element taken out of the tree takes its descendants with it.
    if (g_captured || g_openDropdown)
        for (auto& c : e->children_) Forget(c.get());
}

// Press, hold and release are handled in that order, so a tap that begins and ends in one call
// still works. The result tells whether a press was taken; holding and releasing do not affect it.
bool ElementInput::Process(Vector2 p, bool down, bool held, bool up, float seconds) {
    bool consumed = false;
    // A list whose field has left its document or been hidden is closed before it can take the
    // press.
    if (g_openDropdown && (!g_openDropdown->document() || !g_openDropdown->displayedInHierarchy()))
        SetOpenDropdown(nullptr);
    if (down) {
        if (g_openDropdown) {
            // An open list takes the press: on a choice to select it, elsewhere to close.
            g_pressedChoice = g_openDropdown->ChoiceAt(p);
            if (g_pressedChoice < 0) {
                g_openDropdown->Close();
                g_openDropdown = nullptr;
            }
            consumed = true;
        } else {
            // Uses the order from the last layout, from the back, so the topmost document gets the
            // first chance and one hit ends the search.
            auto& docs = Ordered();
            for (auto it = docs.rbegin(); it != docs.rend() && !consumed; ++it) {
                VisualElement* hit = Pick(*(*it)->panel(), p);
                if (!hit) continue;
                consumed = true;
                // The hit element and all its ancestors hear of the press, whether or not one of
                // them captures it.
                for (VisualElement* e = hit; e; e = e->parent_) e->pointerDown_.Invoke();
                for (VisualElement* e = hit; e; e = e->parent_)
                    if (e->capturesPointer()) {
                        // A disabled control still ends the search, so the press does not pass to
                        // a capturing control further out, and it still counts as consumed.
                        if (e->enabledInHierarchy()) {
                            g_captured = e;
                            e->pressed_ = true;
                            e->OnPointerDown(p);
                        }
                        break;
                    }
            }
        }
    }
    if (held && g_captured) g_captured->OnPointerHeld(p, g_captured->layout_.Contains(p), seconds);
    if (up) {
        if (g_openDropdown && g_pressedChoice >= 0) {
            DropdownField* d = g_openDropdown;
            const int choice = g_pressedChoice;
            g_pressedChoice = -1;
            // Press and release must be on the same row. Pressing row 2 and releasing on row 3
            // selects nothing and leaves the list open.
            if (d->ChoiceAt(p) == choice) {
                d->Close();
                g_openDropdown = nullptr;
                // Runs after the list has been closed and forgotten, which is why the field and
                // row were copied to locals.
                d->set_index(choice);
            }
        }
        if (VisualElement* c = g_captured) {
            // The capture is cleared before the callback, so captured() is already null inside it.
            // A control hidden during the press is told that the release was outside.
            g_captured = nullptr;
            c->pressed_ = false;
            c->OnPointerUp(p, c->layout_.Contains(p) && c->displayedInHierarchy());
        }
    }
    return consumed;
}

// ---- per frame ----------------------------------------------------------------------------------

void ElementSystem::Layout(Vector2 screen) {
    auto& docs = Ordered();
    // Sorting works on a copy because the slots index the original list. A document enabled after
    // this point gets no pointer until the next layout.
    docs.clear();
    for (UIDocument* d : Documents())
        if (d->isActiveAndEnabled()) docs.push_back(d);
    // Insertion sort keeps equal orders in the order they came, without scratch memory.
    for (size_t i = 1; i < docs.size(); ++i)
        for (size_t j = i; j > 0 && docs[j - 1]->_sortingOrder > docs[j]->_sortingOrder; --j)
            std::swap(docs[j - 1], docs[j]);
    for (UIDocument* d : docs)
        ElementLayout::Run(*d->panel(), {0, 0, screen.x, screen.y}, std::max(d->_scale, 0.01f));
}

}  // namespace engine::elements
