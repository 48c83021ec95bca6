/*
 * Keeps the element tree and answers questions about it. Each parent owns its children through
 * unique pointers, while the child's parent pointer only refers back, so insertion and removal
 * must change both together. Destroying or detaching an element also makes the pointer input code
 * forget it, as that code holds plain references. State questions such as enabled or displayed are
 * answered by walking up the parents at each call.
 */
#include "engine/ui/elements/visual_element.h"

#include <algorithm>

#include "engine/ui/elements/ui_document.h"
#include "engine/ui/rich_text.h"

namespace engine::elements {

VisualElement::VisualElement() = default;

VisualElement::~VisualElement() {
    // Children go first, while their parent is still whole.
    children_.clear();
    ElementInput::Forget(this);
}

// Empty and duplicate names are dropped, so a class is listed at most once and removal can stop at
// the first match.
void VisualElement::AddToClassList(std::string_view c) {
    if (c.empty() || ClassListContains(c)) return;
    classes_.emplace_back(c);
}

void VisualElement::RemoveFromClassList(std::string_view c) {
    auto it = std::find(classes_.begin(), classes_.end(), c);
    if (it != classes_.end()) classes_.erase(it);
}

bool VisualElement::ClassListContains(std::string_view c) const {
    for (const std::string& k : classes_)
        if (k == c) return true;
    return false;
}

void VisualElement::ToggleInClassList(std::string_view c) {
    EnableInClassList(c, !ClassListContains(c));
}

void VisualElement::EnableInClassList(std::string_view c, bool enable) {
    if (enable)
        AddToClassList(c);
    else
        RemoveFromClassList(c);
}

VisualElement* VisualElement::HierarchyAdd(std::unique_ptr<VisualElement> child) {
    return HierarchyInsert(childCount(), std::move(child));
}

VisualElement* VisualElement::HierarchyInsert(int index, std::unique_ptr<VisualElement> child) {
    if (!child) return nullptr;
    VisualElement* raw = child.get();
    raw->parent_ = this;
    // Out-of-range positions are pulled to the nearest end: with three children, -1 becomes 0 and
    // 9 becomes 3, which appends.
    index = std::clamp(index, 0, childCount());
    children_.insert(children_.begin() + index, std::move(child));
    return raw;
}

VisualElement* VisualElement::Insert(int index, std::unique_ptr<VisualElement> child) {
    return contentContainer()->HierarchyInsert(index, std::move(child));
}

std::unique_ptr<VisualElement> VisualElement::RemoveFromHierarchy() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == this) {
            // Ownership moves out before the erase; erasing the slot while it still owned this
            // element would delete it in the middle of its own method.
            std::unique_ptr<VisualElement> self = std::move(*it);
            siblings.erase(it);
            parent_ = nullptr;
            ElementInput::Forget(this);
            return self;
        }
    parent_ = nullptr;
    return nullptr;
}

void VisualElement::Clear() {
    contentContainer()->children_.clear();
}

VisualElement* VisualElement::ElementAt(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

int VisualElement::IndexOf(const VisualElement* child) const {
    for (int i = 0; i < childCount(); ++i)
        if (children_[static_cast<size_t>(i)].get() == child) return i;
    return -1;
}

// Only the topmost element's owner is read, so a subtree without a document above it gives null.
UIDocument* VisualElement::document() const {
    const VisualElement* e = this;
    while (e->parent_) e = e->parent_;
    return e->ownerDocument_;
}

bool VisualElement::MatchesQuery(std::string_view name, std::string_view className) const {
    return (name.empty() || name == name_) && (className.empty() || ClassListContains(className));
}

VisualElement* VisualElement::Q(std::string_view name, std::string_view className) {
    return Q<VisualElement>(name, className);
}

bool VisualElement::Visit(const std::function<bool(VisualElement*)>& f) {
    if (!f(this)) return false;
    // The size is read again on each pass, so children that the callback appends here are visited
    // too. A false result from any depth ends the whole walk.
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->Visit(f)) return false;
    return true;
}

bool VisualElement::enabledInHierarchy() const {
    for (const VisualElement* e = this; e; e = e->parent_)
        if (!e->enabledSelf_) return false;
    return true;
}

bool VisualElement::displayedInHierarchy() const {
    // Display comes from the last layout, but visibility is read live, so a style change shows
    // here only after the next layout.
    for (const VisualElement* e = this; e; e = e->parent_)
        if (e->resolved_.display == Display::None || !e->visible_) return false;
    return true;
}

Vector2 VisualElement::MeasureContent(float) const {
    return Vector2(0);
}

}  // namespace engine::elements
