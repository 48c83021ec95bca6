/*
 * Builds the element trees of a debug panel and keeps their visible state in step with style
 * classes. A tab borrows a pointer to the group it shows: selecting it deselects its sibling tabs,
 * reveals and enables its group, then tells its listeners. The console holds no text of its own;
 * its list asks the logger for a count and for each line while binding rows, and a logger update
 * leads to a refresh, or to a stale mark while the console is not live.
 */
#include "debug/debug_panel_elements.h"

#include <algorithm>
#include <cctype>

#include "debug/logger.h"

namespace brindle::debug {

using engine::elements::Foldout;
using engine::elements::VisualElement;

// The options are bits, so Vertical with Expandable is 2 | 4 = 6 and gives a vertical content
// element inside a foldout. contentContainer() returns content_, which is still null while this
// runs, so the group's own parts are attached with HierarchyAdd. The element tree owns them;
// _expander and content_ only point into it.
GroupElement::GroupElement(GroupOptions options, const std::string& label) {
    set_name(label.empty() ? "Group" : "Group" + label);
    AddToClassList(StyleClasses::group);
    auto content = std::make_unique<VisualElement>();
    content->set_name("ContentContainer");
    if (HasOption(options, GroupOptions::Vertical))
        content->AddToClassList(StyleClasses::verticalGroup);
    if (HasOption(options, GroupOptions::Horizontal))
        content->AddToClassList(StyleClasses::horizontalGroup);
    if (HasOption(options, GroupOptions::Borderless)) AddToClassList(StyleClasses::borderless);
    if (HasOption(options, GroupOptions::Expandable)) {
        auto foldout = std::make_unique<Foldout>(label, true);
        foldout->set_name("Expander");
        foldout->AddToClassList(StyleClasses::expander);
        _expander = static_cast<Foldout*>(HierarchyAdd(std::move(foldout)));
        content_ = _expander->Add(std::move(content));
    } else {
        if (!label.empty()) {
            auto l = std::make_unique<engine::elements::Label>(label);
            l->set_name("Label");
            HierarchyAdd(std::move(l));
        }
        content_ = HierarchyAdd(std::move(content));
    }
}

void GroupElement::AddContent(std::unique_ptr<VisualElement> element) {
    content_->HierarchyAdd(std::move(element));
}

// False also for a group made without Expandable, whose content has no foldout to close, so false
// does not mean that the content is hidden.
bool GroupElement::Expanded() const {
    return _expander ? _expander->value() : false;
}

void GroupElement::SetExpanded(bool expanded) {
    if (_expander) _expander->set_value(expanded);
}

GroupElement* GroupElement::GetFromTab(TabElement* tab, VisualElement* groupsRoot) {
    if (!tab || !groupsRoot) return nullptr;
    GroupElement* g = tab->content();
    // The walk starts at the group itself, so a group that is the root also counts. A tab without
    // content skips the loop and gives null.
    for (VisualElement* e = g; e; e = e->parent())
        if (e == groupsRoot) return g;
    return nullptr;
}

TabElement::TabElement(GroupElement* content) : _content(content) {
    AddToClassList(StyleClasses::tab);
    clicked().Add([this] {
        // A click on the tab already selected does nothing, while a direct call to Select()
        // notifies the listeners again.
        if (!selected()) Select();
    });
}

bool TabElement::selected() const {
    return ClassListContains(StyleClasses::selectedTab);
}

void TabElement::Select() {
    // Siblings are deselected before this tab's group is shown; if two tabs shared one group, the
    // reverse order would leave it hidden.
    if (VisualElement* row = parent())
        for (TabElement* t : GetTabs(row))
            if (t != this && t->selected()) t->Deselect();
    AddToClassList(StyleClasses::selectedTab);
    if (_content) {
        StyleClasses::SetHidden(*_content, false);
        _content->SetEnabled(true);
    }
    // Comes last so that listeners find the classes and the group already switched.
    onSelect_.Invoke();
}

void TabElement::Deselect() {
    RemoveFromClassList(StyleClasses::selectedTab);
    if (_content) {
        StyleClasses::SetHidden(*_content, true);
        _content->SetEnabled(false);
    }
}

// Looks at direct children only, in child order; children of other types are skipped and nested
// tabs are not found.
std::vector<TabElement*> TabElement::GetTabs(VisualElement* tabsRoot) {
    std::vector<TabElement*> tabs;
    if (!tabsRoot) return tabs;
    for (const auto& c : tabsRoot->children())
        if (auto* t = dynamic_cast<TabElement*>(c.get())) tabs.push_back(t);
    return tabs;
}

TabElement* TabElement::FirstOrDefault(VisualElement* tabsRoot, std::string_view tabName) {
    for (TabElement* t : GetTabs(tabsRoot))
        if (t->name() == tabName) return t;
    return nullptr;
}

void TabElement::Initialize(VisualElement* tabsRoot) {
    std::vector<TabElement*> tabs = GetTabs(tabsRoot);
    // Select() only deselects tabs marked as selected, so without this pass the groups of tabs
    // that were never selected would stay visible.
    for (TabElement* t : tabs) t->Deselect();
    if (!tabs.empty()) tabs.front()->Select();
}

ConsoleElement::ConsoleElement(Logger* logger) : logger_(logger) {
    AddToClassList(StyleClasses::console);
    auto list = std::make_unique<engine::elements::ListView>();
    list->selectionType = engine::elements::SelectionType::None;
    list->itemsSource = [this] {
        const Logger* l = logger_.get();
        return l ? l->CurrentLogsCount() : 0;
    };
    list->makeItem = [] { return std::make_unique<engine::elements::Label>(); };
    list->bindItem = [this](VisualElement* row, int i) {
        const Logger* l = logger_.get();
        // In place: the console binds every row for each new line, and the rows keep their room.
        if (auto* label = dynamic_cast<engine::elements::Label*>(row); label && l)
            label->assign_text(l->Line(i));
    };
    list_ = static_cast<engine::elements::ListView*>(HierarchyAdd(std::move(list)));
    auto clear = std::make_unique<engine::elements::Button>("Clear");
    clear->set_name("ClearButton");
    // No refresh is needed here: Clear() raises onLogUpdate, which the console listens to.
    clear->clicked().Add([this] {
        if (Logger* l = logger_.get()) l->Clear();
    });
    HierarchyAdd(std::move(clear));
    if (logger) updateToken_ = logger->onLogUpdate().Add([this] { Refresh(); });
    // Shows the lines the logger had gathered before this console existed.
    Refresh();
}

ConsoleElement::~ConsoleElement() {
    // The listener captures this element, so it must be removed before the element goes.
    if (Logger* l = logger_.getEvenIfDestroying(); l && updateToken_)
        l->onLogUpdate().Remove(updateToken_);
}

void ConsoleElement::Refresh() {
    if (!live_) {
        stale_ = true;
        return;
    }
    if (list_) list_->RefreshItems();
}

void ConsoleElement::set_live(bool live) {
    // Set before the call below, since Refresh() would otherwise only mark the rows stale again.
    // However many updates were missed, one refresh catches up.
    live_ = live;
    if (live_ && stale_) {
        stale_ = false;
        Refresh();
    }
}

void ConsoleElement::ScrollToBottom() {
    // Rows count from 0, so with 5 rows the target is item 4; an empty list is left alone.
    if (list_ && list_->rowCount() > 0) list_->ScrollToItem(list_->rowCount() - 1);
}

}  // namespace brindle::debug
