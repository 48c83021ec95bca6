#pragma once
// The pieces a debug panel is made of: style class names, groups (optionally foldable) holding
// controls, the tabs that show one group each, and the console over a logger's lines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/object.h"
#include "engine/ui/elements/controls.h"
#include "engine/ui/elements/visual_element.h"

namespace brindle::debug {

class Logger;
// Declared ahead because the group and tab classes point at each other.
class TabElement;

// Each option is its own bit, so options combine: Horizontal with Expandable is 1 | 4 = 5. A new
// option needs the next free power of two, 16.
enum class GroupOptions : int {
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Expandable = 4,
    Borderless = 8
};
constexpr GroupOptions operator|(GroupOptions a, GroupOptions b) {
    return static_cast<GroupOptions>(static_cast<int>(a) | static_cast<int>(b));
}
// True when the two sets share at least one bit. For a set of 5, Expandable gives 5 & 4 = 4 and so
// true, Vertical gives 5 & 2 = 0 and so false. Asking for None gives false whatever the set holds.
constexpr bool HasOption(GroupOptions set, GroupOptions o) {
    return (static_cast<int>(set) & static_cast<int>(o)) != 0;
}

struct StyleClasses {
    static constexpr const char* horizontalGroup = "debug-panel-horizontal";
    static constexpr const char* verticalGroup = "debug-panel-vertical";
    static constexpr const char* button = "debug-panel-button";
    static constexpr const char* toggle = "debug-panel-toggle";
    static constexpr const char* dropdown = "debug-panel-dropdown";
    static constexpr const char* group = "debug-panel-group";
    static constexpr const char* expander = "debug-panel-group-expander";
    static constexpr const char* tab = "debug-panel-tab";
    static constexpr const char* selectedTab = "debug-panel-selected-tab";
    static constexpr const char* hidden = "hidden";
    static constexpr const char* console = "debug-panel-console";
    static constexpr const char* borderless = "borderless";

    // Sets the wanted state outright, so the caller need not know the current one; ToggleHidden
    // instead flips whatever is there.
    static void SetHidden(engine::elements::VisualElement& e, bool isHidden) {
        e.EnableInClassList(hidden, isHidden);
    }
    static void ToggleHidden(engine::elements::VisualElement& e) { e.ToggleInClassList(hidden); }
};

class GroupElement : public engine::elements::VisualElement {
  public:
    GroupElement(GroupOptions options, const std::string& label);
    engine::elements::VisualElement* contentContainer() override { return content_; }
    // Takes ownership of the element: the caller must move it in and keep at most a raw pointer.
    void AddContent(std::unique_ptr<engine::elements::VisualElement> element);
    bool Expanded() const;
    void SetExpanded(bool expanded);
    TabElement* Tab = nullptr;
    // The group a tab shows (its own pointer), or null.
    static GroupElement* GetFromTab(TabElement* tab, engine::elements::VisualElement* groupsRoot);

  private:
    engine::elements::VisualElement* content_ = nullptr;
    engine::elements::Foldout* _expander = nullptr;
};

class TabElement : public engine::elements::Button {
  public:
    explicit TabElement(GroupElement* content);
    GroupElement* content() const { return _content; }
    bool selected() const;
    void Select();
    void Deselect();
    engine::CallbackList<void()>& onSelect() { return onSelect_; }

    // The returned pointers are borrowed from the tree and say nothing about how long the tabs
    // live.
    static std::vector<TabElement*> GetTabs(engine::elements::VisualElement* tabsRoot);
    static TabElement* FirstOrDefault(engine::elements::VisualElement* tabsRoot,
                                      std::string_view tabName);
    // Deselects every tab of the row, then selects its first.
    static void Initialize(engine::elements::VisualElement* tabsRoot);

  private:
    GroupElement* _content;
    engine::CallbackList<void()> onSelect_;
};

class ConsoleElement : public engine::elements::VisualElement {
  public:
    explicit ConsoleElement(Logger* logger);
    ~ConsoleElement() override;
    void ScrollToBottom();
    // Binds the rows to the logger's lines; while the console is not live it only notes that they
    // are out of date (every new line rebinds every row, which a hidden console does not need).
    void Refresh();
    // Live while its panel is shown; becoming live binds the rows that went out of date.
    void set_live(bool live);
    engine::elements::ListView* list() const { return list_; }

  private:
    bool live_ = true;
    bool stale_ = false;
    // A handle: the logger may go before the document that holds this element.
    engine::Ref<Logger> logger_;
    engine::elements::ListView* list_ = nullptr;
    // Declared after the logger handle and the list pointer, so it is destroyed before them.
    engine::ListenerToken updateToken_;
};

}  // namespace brindle::debug
