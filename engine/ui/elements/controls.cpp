// What the controls do; their looks are in elements_draw.cpp.
#include "engine/ui/elements/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/elements/ui_document.h"

namespace engine::elements {

void Button::Click() {
    if (!enabledInHierarchy()) return;
    clicked_.Invoke();
}

void Button::OnPointerUp(Vector2, bool releasedOverThis) {
    if (releasedOverThis) Click();
}

RepeatButton::RepeatButton(std::string text, std::function<void()> action, long delayMs,
                           long intervalMs)
    : TextElement(std::move(text)) {
    SetAction(std::move(action), delayMs, intervalMs);
}

void RepeatButton::SetAction(std::function<void()> action, long delayMs, long intervalMs) {
    action_ = std::move(action);
    delayMs_ = std::max(0L, delayMs);
    intervalMs_ = std::max(0L, intervalMs);
}

// Restarts the schedule for each press; with a zero delay the first call comes on the first held
// update.
void RepeatButton::OnPointerDown(Vector2) {
    heldMs_ = 0;
    nextMs_ = static_cast<double>(delayMs_);
}

// Catches up on every call that fell due since the last update: with delay 300 and interval 100,
// reaching 520 ms in one long frame calls for 300, 400 and 500 and leaves 600 as next. The
// schedule also advances while the pointer is elsewhere, so coming back causes no burst. At most
// 1000 steps run per update.
void RepeatButton::OnPointerHeld(Vector2, bool over, float seconds) {
    heldMs_ += seconds * 1000.0;
    // A zero interval still waits a frame between calls.
    const double step = std::max<double>(1, static_cast<double>(intervalMs_));
    int calls = 0;
    while (heldMs_ >= nextMs_ && calls < 1000) {
        nextMs_ += step;
        ++calls;
        if (over && action_ && enabledInHierarchy()) action_();
        if (intervalMs_ <= 0) {
            nextMs_ = heldMs_ + step;
            break;
        }
    }
}

void Toggle::set_value(bool v) {
    if (v == value_) return;
    value_ = v;
    changed_.Invoke(v);
}

void Toggle::OnPointerUp(Vector2, bool releasedOverThis) {
    if (releasedOverThis && enabledInHierarchy()) set_value(!value_);
}

DropdownField::DropdownField(std::string label, std::vector<std::string> choices, int index)
    : TextElement(std::move(label)), choices_(std::move(choices)), index_(-1) {
    // Goes through the setter so that an index outside the choices becomes -1.
    SetIndexWithoutNotify(index);
}

DropdownField::~DropdownField() {
    // The input layer refers to the open dropdown by pointer, so it has to be cleared before this
    // object goes away.
    if (ElementInput::openDropdown() == this) ElementInput::SetOpenDropdown(nullptr);
}

// Listeners are not told, even when the index moves: with index 4 and three new choices it becomes
// 2. An index of -1 stays -1.
void DropdownField::set_choices(std::vector<std::string> c) {
    choices_ = std::move(c);
    if (index_ >= static_cast<int>(choices_.size()))
        index_ = choices_.empty() ? -1 : static_cast<int>(choices_.size()) - 1;
}

void DropdownField::SetIndexWithoutNotify(int i) {
    index_ = i >= 0 && i < static_cast<int>(choices_.size()) ? i : -1;
}

void DropdownField::set_index(int i) {
    const int before = index_;
    SetIndexWithoutNotify(i);
    // Compares the validated index, so asking for 7 among three choices while nothing is selected
    // stays at -1 and notifies nobody.
    if (index_ != before) changed_.Invoke(index_);
}

std::string DropdownField::value() const {
    return index_ >= 0 ? choices_[static_cast<size_t>(index_)] : std::string();
}

void DropdownField::Open() {
    if (!enabledInHierarchy()) return;
    open_ = true;
    ElementInput::SetOpenDropdown(this);
}

// Rows stack downward from the field's bottom edge, outside its own layout rectangle. With font
// size 20 a row is 30 high; for a field at y 100 and height 40, choice 2 starts at 140 + 60 = 200.
Rect DropdownField::ChoiceRect(int i) const {
    const Rect& r = layout();
    const float h = std::max(resolvedStyle().fontSize * 1.5f, 1.0f);
    return {r.x, r.y + r.height + h * static_cast<float>(i), r.width, h};
}

int DropdownField::ChoiceAt(Vector2 p) const {
    for (int i = 0; i < static_cast<int>(choices_.size()); ++i)
        if (ChoiceRect(i).Contains(p)) return i;
    return -1;
}

void DropdownField::OnPointerUp(Vector2, bool releasedOverThis) {
    if (!releasedOverThis) return;
    if (open_)
        Close();
    else
        Open();
}

void FoldoutHeader::OnPointerUp(Vector2, bool over) {
    if (over && enabledInHierarchy()) owner_->set_value(!owner_->value());
}
bool FoldoutHeader::open() const {
    return owner_->value();
}

// HierarchyAdd takes ownership and attaches header and content to the foldout itself, while
// contentContainer() names the inner element for later additions. The two members are plain
// pointers into that tree.
Foldout::Foldout(std::string text, bool open) : value_(open) {
    auto header = std::make_unique<FoldoutHeader>(this, std::move(text));
    header->AddToClassList("unity-foldout__toggle");
    header_ = static_cast<FoldoutHeader*>(HierarchyAdd(std::move(header)));
    auto content = std::make_unique<VisualElement>();
    content->set_name("unity-content");
    content->AddToClassList("unity-foldout__content");
    content_ = HierarchyAdd(std::move(content));
    // value_ is already set, but the content's display style is not; set_value would see no change
    // and skip it.
    SetValueWithoutNotify(open);
}

const std::string& Foldout::text() const {
    return header_->text();
}
void Foldout::set_text(std::string t) {
    header_->set_text(std::move(t));
}
VisualElement* Foldout::header() {
    return header_;
}

void Foldout::SetValueWithoutNotify(bool open) {
    value_ = open;
    content_->style().display = open ? Display::Flex : Display::None;
}

void Foldout::set_value(bool open) {
    if (open == value_) return;
    SetValueWithoutNotify(open);
    changed_.Invoke(open);
}

ScrollView::ScrollView() {
    auto content = std::make_unique<VisualElement>();
    content->set_name("unity-content-container");
    content->AddToClassList("unity-scroll-view__content-container");
    content_ = HierarchyAdd(std::move(content));
}

// Content 500 high in a view of 200 can scroll by 300; content that fits gives 0.
float ScrollView::maxScrollOffset() const {
    return std::max(0.0f, contentHeight_ - layout().height);
}

// Only the lower end is limited here. The content height is that of the last layout, 0 before the
// first, so the upper limit waits for OnLayoutDone().
void ScrollView::set_scrollOffset(float y) {
    offset_ = std::max(0.0f, y);
}

// Returns false when the offset did not move, as at either end of the range.
bool ScrollView::OnScroll(float amount) {
    const float before = offset_;
    offset_ = std::clamp(offset_ + amount, 0.0f, maxScrollOffset());
    return offset_ != before;
}

bool ScrollView::ClampOffset(float wanted) {
    const float before = offset_;
    offset_ = std::clamp(wanted, 0.0f, maxScrollOffset());
    return offset_ != before;
}

// Takes the new content height first, since maxScrollOffset() depends on it, then serves the
// pending requests once each and clamps the result. If both are pending, the child request adjusts
// the bottom position.
bool ScrollView::OnLayoutDone() {
    contentHeight_ = content_->layout().height;
    float wanted = offset_;
    if (scrollToBottom_) {
        wanted = maxScrollOffset();
        scrollToBottom_ = false;
    }
    if (scrollToChild_) {
        const VisualElement* c = scrollToChild_;
        scrollToChild_ = nullptr;
        // Walking up the parents confirms that the element lies inside this view's content;
        // otherwise the request is dropped.
        for (const VisualElement* p = c; p; p = p->parent())
            if (p == content_) {
                const float top = c->layout().y - content_->layout().y;
                const float bottom = top + c->layout().height;
                if (top < wanted) wanted = top;
                // Moves no further than needed: with offset 100 and a view of 200, a child from
                // 350 to 400 gives 200. A child taller than the view ends up with its bottom edge
                // showing, because this test comes second.
                if (bottom > wanted + layout().height) wanted = bottom - layout().height;
                break;
            }
    }
    return ClampOffset(wanted);
}

ListView::ListView() = default;

// An index outside the rows clears the selection to -1. Listeners are told only if the result
// differs, and nothing happens at all with SelectionType::None.
void ListView::set_selectedIndex(int i) {
    if (selectionType == SelectionType::None) return;
    const int n = rowCount();
    const int next = i >= 0 && i < n ? i : -1;
    if (next == selected_) return;
    selected_ = next;
    selectionChanged_.Invoke(selected_);
}

int ListView::rowCount() const {
    return const_cast<ListView*>(this)->contentContainer()->childCount();
}

VisualElement* ListView::RowAt(int index) const {
    return const_cast<ListView*>(this)->contentContainer()->ElementAt(index);
}

// Reuses the existing rows, so bindItem must overwrite whatever an earlier item left in them.
// Surplus rows go from the end, which keeps the others at their indices; without an itemsSource
// all rows go.
void ListView::RefreshItems() {
    VisualElement* content = contentContainer();
    const int n = itemsSource ? std::max(0, itemsSource()) : 0;
    while (content->childCount() > n)
        content->ElementAt(content->childCount() - 1)->RemoveFromHierarchy();
    while (content->childCount() < n) {
        std::unique_ptr<VisualElement> row = makeItem ? makeItem() : nullptr;
        // A missing makeItem, or one that returns null, still yields a row, so the row count
        // matches the item count.
        if (!row) row = std::make_unique<Label>();
        row->AddToClassList("unity-list-view__item");
        content->HierarchyAdd(std::move(row));
    }
    if (bindItem)
        for (int i = 0; i < n; ++i) bindItem(content->ElementAt(i), i);
    // The selection is an index, not an item: it stays put when items shift, and is cleared
    // without notifying listeners when its row is gone.
    if (selected_ >= n) selected_ = -1;
}

// Drops all rows first so that makeItem runs again for each item, which RefreshItems() alone does
// not do for existing rows.
void ListView::Rebuild() {
    contentContainer()->Clear();
    RefreshItems();
}

// A negative index means the last row; in an empty list that gives -1, which is no request. The
// index is kept until layout, when the rows have their positions.
void ListView::ScrollToItem(int index) {
    scrollToItem_ = index < 0 ? rowCount() - 1 : index;
}

void ListView::OnPointerUp(Vector2 p, bool releasedOverThis) {
    if (!releasedOverThis) return;
    for (int i = 0; i < rowCount(); ++i)
        if (RowAt(i)->layout().Contains(p)) {
            set_selectedIndex(i);
            return;
        }
}

bool ListView::OnLayoutDone() {
    if (scrollToItem_ >= 0) {
        // Limits the index to the last row, as rows may have been dropped since the request.
        // ScrollTo() merely records the row, so this must come before the base class call, which
        // acts on it in the same pass.
        if (VisualElement* row = RowAt(std::min(scrollToItem_, rowCount() - 1))) ScrollTo(row);
        scrollToItem_ = -1;
    }
    return ScrollView::OnLayoutDone();
}

}  // namespace engine::elements
