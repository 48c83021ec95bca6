#include "debug/debug_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "debug/content_provider.h"
#include "debug/debug_panel_binding.h"
#include "debug/logger.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/elements/ui_document.h"

namespace brindle::debug {

using engine::elements::VisualElement;

namespace {

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// to unsigned char are needed since tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Depth first: the group named `name` inside `from` whose nearest enclosing group is `from`
// itself comes before one nested deeper.
GroupElement* FindGroup(GroupElement* from, const std::string& name) {
    // Works through the tree one level at a time. If `from` holds A and X, and A holds another X,
    // the outer X is returned, because A's content is only queued for the next round.
    std::vector<VisualElement*> level{from->contentContainer()};
    while (!level.empty()) {
        std::vector<VisualElement*> next;
        for (VisualElement* e : level)
            for (const auto& c : e->children()) {
                if (auto* g = dynamic_cast<GroupElement*>(c.get())) {
                    if (g->name() == name) return g;
                    // Queues the group's content container, not the group, so its label or
                    // expander is not walked and does not count as a level.
                    next.push_back(g->contentContainer());
                } else {
                    next.push_back(c.get());
                }
            }
        level = std::move(next);
    }
    return nullptr;
}

}  // namespace

// Returns null after logging, whether the document, its root or the named element is absent, so
// callers must test the result.
VisualElement* DebugPanel::QueryRequired(const char* name) {
    VisualElement* root = document_ ? document_->rootVisualElement() : nullptr;
    VisualElement* found = root ? root->Q(name) : nullptr;
    if (!found) engine::Log::Error(std::string("Query element with name ") + name + " not found");
    return found;
}

// Takes elements out in the reverse of the order they were added, then drops every pointer into
// them. The two layout containers are not touched: they belong to the document, not to this build.
void DebugPanel::ClearBuilt() {
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) (*it)->RemoveFromHierarchy();
    built_.clear();
    _groupsStack.clear();
    _mainTabGroup = _consoleGroup = _currentGroup = nullptr;
    console_ = nullptr;
}

void DebugPanel::OnEnable() {
    // A second enable builds the panel again on the same layout: what the last one added goes
    // first, so tabs, groups and the console's listener are not doubled.
    ClearBuilt();
    document_ = GetComponent<engine::elements::UIDocument>();
    _logger = GetComponent<Logger>();
    _contentProvider = GetComponent<ContentProvider>();
    auto mainGroup = std::make_unique<GroupElement>(GroupOptions::Vertical, "");
    if (const engine::elements::StyleSheet* sheet = _currentStyleSheet.get(); sheet && document_) {
        auto& sheets = document_->panel()->styleSheets();
        if (std::find(sheets.begin(), sheets.end(), sheet) == sheets.end()) sheets.push_back(sheet);
    }
    _contentRoot = QueryRequired("ContentContainer");
    if (!_contentRoot) return;
    _mainTabGroup = static_cast<GroupElement*>(_contentRoot->HierarchyAdd(std::move(mainGroup)));
    built_.push_back(_mainTabGroup);
    _currentGroup = _mainTabGroup;
    _tabsRoot = QueryRequired("TabsContainer");
    if (!_tabsRoot) return;
    AddTab(_mainTabGroup, _baseSettings.mainTabName);

    if (_contentProvider) _contentProvider->PopulateContent(*this);

    if (_logger) _logger->set_enabled(_baseSettings.useConsoleTab);
    if (_baseSettings.useConsoleTab) {
        auto console = std::make_unique<GroupElement>(GroupOptions::Vertical, "");
        console->set_name("CONSOLE");
        // The console takes the whole tab, so that its list can scroll through many lines.
        console->style().flexGrow = 1;
        console->contentContainer()->style().flexGrow = 1;
        _consoleGroup = static_cast<GroupElement*>(_contentRoot->HierarchyAdd(std::move(console)));
        built_.push_back(_consoleGroup);
        TabElement* tab = AddTab(_consoleGroup, "CONSOLE");
        if (!_logger && sceneObject()) _logger = sceneObject()->AddComponent<Logger>();
        console_ =
            _consoleGroup->contentContainer()->Add(std::make_unique<ConsoleElement>(_logger));
        tab->onSelect().Add([this] { scrollConsoleIn_ = 1; });
        console_->style().flexGrow = 1;
    }

    if (!_groupsStack.empty()) engine::Log::Error("EndGroup called less times than BeginGroup");
    if (_currentGroup != _mainTabGroup)
        engine::Log::Error("Tab group were not closed with EndTabGroup");

    if (_useStaticBinding) AddStaticBindings();

    TabElement::Initialize(_tabsRoot);
    _baseSettings.selectTabWithNameAtStart.IfEnabled([&](const std::string& name) {
        if (TabElement* t = TabElement::FirstOrDefault(_tabsRoot, "Tab" + name)) t->Select();
    });
    const bool wasShown = shown();
    if (_baseSettings.hideAtStart && wasShown) ToggleDrawing();
    if (console_) console_->set_live(shown());  // a panel built again may already be hidden
}

void DebugPanel::OnDestroy() {
    ClearBuilt();
}

// The caller must have made sure that _tabsRoot is set. The label "COMMANDS" gives the name
// "TabCOMMANDS", which the start tab setting and the static bindings match against, so the prefix
// must stay the same in all three places.
TabElement* DebugPanel::AddTab(GroupElement* group, const std::string& label) {
    auto tab = std::make_unique<TabElement>(group);
    tab->set_text(label);
    tab->set_name("Tab" + label);
    TabElement* t = static_cast<TabElement*>(_tabsRoot->HierarchyAdd(std::move(tab)));
    built_.push_back(t);
    group->Tab = t;
    return t;
}

// The innermost open group wins; with none open, controls go straight into the current tab's
// group.
GroupElement* DebugPanel::GetCurrentGroup() const {
    return _groupsStack.empty() ? _currentGroup : _groupsStack.back();
}

// The new group stays the target of the Add calls until EndGroup pops it. `expanded` has an effect
// only with the Expandable option, because other groups have no expander.
GroupElement* DebugPanel::BeginGroup(GroupOptions options, const std::string& groupName,
                                     bool expanded) {
    GroupElement* parent = GetCurrentGroup();
    if (!parent) return nullptr;
    auto group = std::make_unique<GroupElement>(options, groupName);
    group->SetExpanded(expanded);
    auto* g = parent->contentContainer()->Add(std::move(group));
    _groupsStack.push_back(g);
    return g;
}

GroupElement* DebugPanel::BeginGroup(GroupOptions options, bool expanded) {
    return BeginGroup(options, "", expanded);
}

GroupElement* DebugPanel::EndGroup() {
    if (_groupsStack.empty()) {
        engine::Log::Error("EndGroup called more times than BeginGroup");
        return nullptr;
    }
    GroupElement* top = _groupsStack.back();
    _groupsStack.pop_back();
    return top;
}

// A tab group is not put on the stack; it replaces _currentGroup. That is why child groups must be
// closed first: an open one would still receive the controls meant for the new tab.
GroupElement* DebugPanel::BeginTabGroup(const std::string& tabName) {
    if (!_groupsStack.empty()) {
        engine::Log::Error(
            "BeginTabGroup can only be called inside of root group (When all child groups are "
            "closed)");
        return nullptr;
    }
    if (!_contentRoot || !_tabsRoot) return nullptr;
    auto group = std::make_unique<GroupElement>(GroupOptions::Vertical, "");
    _currentGroup = static_cast<GroupElement*>(_contentRoot->HierarchyAdd(std::move(group)));
    built_.push_back(_currentGroup);
    AddTab(_currentGroup, tabName);
    return _currentGroup;
}

// Goes back to the main tab, not to an earlier tab group, as tab groups do not nest. Without an
// open tab group it returns the main group and changes nothing.
GroupElement* DebugPanel::EndTabGroup() {
    GroupElement* previous = _currentGroup;
    _currentGroup = _mainTabGroup;
    return previous;
}

engine::elements::Button* DebugPanel::AddButton(const std::string& text,
                                                std::function<void()> press) {
    GroupElement* g = GetCurrentGroup();
    if (!g) return nullptr;
    auto* b = g->contentContainer()->Add(std::make_unique<engine::elements::Button>(text));
    b->AddToClassList(StyleClasses::button);
    // An empty function is not registered, because calling one throws std::bad_function_call.
    if (press) b->clicked().Add(std::move(press));
    return b;
}

engine::elements::RepeatButton* DebugPanel::AddRepeatButton(const std::string& text,
                                                            std::function<void()> press,
                                                            float delay, float interval) {
    GroupElement* g = GetCurrentGroup();
    if (!g) return nullptr;
    // Both times are scaled by 1000 and rounded to whole numbers, so a delay of 0.25 is passed on
    // as 250.
    auto* b = g->contentContainer()->Add(std::make_unique<engine::elements::RepeatButton>(
        text, std::move(press), std::lround(delay * 1000.0f), std::lround(interval * 1000.0f)));
    b->AddToClassList(StyleClasses::button);
    return b;
}

engine::elements::Toggle* DebugPanel::AddToggle(const std::string& text, bool defaultValue,
                                                std::function<void(bool)> onValueChanged) {
    GroupElement* g = GetCurrentGroup();
    if (!g) return nullptr;
    auto* t =
        g->contentContainer()->Add(std::make_unique<engine::elements::Toggle>(text, defaultValue));
    t->AddToClassList(StyleClasses::toggle);
    if (onValueChanged) t->onValueChanged().Add(std::move(onValueChanged));
    return t;
}

engine::elements::Label* DebugPanel::AddLabel(const std::string& text) {
    GroupElement* g = GetCurrentGroup();
    if (!g) return nullptr;
    return g->contentContainer()->Add(std::make_unique<engine::elements::Label>(text));
}

engine::elements::DropdownField* DebugPanel::AddDropdown(
    const std::string& label, std::function<std::vector<std::string>()> choicesGetter,
    std::function<void(int)> onValueChanged, int defaultIndex) {
    GroupElement* g = GetCurrentGroup();
    if (!g) return nullptr;
    // The getter supplies the first list here and is called again on each pointer press, so
    // choices that change at run time stay current. Whatever it captures must live as long as the
    // dropdown.
    std::vector<std::string> choices = choicesGetter ? choicesGetter() : std::vector<std::string>{};
    auto* d = g->contentContainer()->Add(
        std::make_unique<engine::elements::DropdownField>(label, std::move(choices), defaultIndex));
    d->AddToClassList(StyleClasses::dropdown);
    if (choicesGetter)
        d->onPointerDown().Add(
            [d, getter = std::move(choicesGetter)] { d->set_choices(getter()); });
    if (onValueChanged) d->onValueChanged().Add(std::move(onValueChanged));
    return d;
}

// The hidden style class on the root is the only record of visibility, so no separate flag can
// disagree with it. Without a document the panel counts as not shown.
bool DebugPanel::shown() const {
    VisualElement* root = document_ ? document_->rootVisualElement() : nullptr;
    return root && !root->ClassListContains(StyleClasses::hidden);
}

void DebugPanel::ToggleDrawing() {
    if (VisualElement* root = document_ ? document_->rootVisualElement() : nullptr)
        StyleClasses::ToggleHidden(*root);
    if (console_) console_->set_live(shown());
}

void DebugPanel::Update() {
    if (scrollConsoleIn_ > 0 && --scrollConsoleIn_ == 0 && console_) console_->ScrollToBottom();

    int touches = 0;  // fingers on the screen: the ones lifted this frame no longer count
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::TouchPhase phase = engine::Input::GetTouch(i).phase;
        if (phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled) ++touches;
    }
    bool toggledByTouch = false;
    _baseSettings.activateWithMultitouch.IfEnabled([&](int needed) {
        // After a toggle, the next 20 updates ignore touches. This return leaves only the
        // callback; the rest of Update still runs.
        if (_afterMultitouchFrames > 0) {
            --_afterMultitouchFrames;
            return;
        }
        // Only the moment the fingers come down counts: fingers held on the screen do not
        // toggle the panel again and again.
        if (touches >= needed && previousTouchCount_ < needed) {
            ToggleDrawing();
            _afterMultitouchFrames = 20;
            toggledByTouch = true;
        }
    });
    // Stored on every frame, also during the pause, so fingers held down through it do not count
    // as newly placed when it ends.
    previousTouchCount_ = touches;
    // A key press in the same frame would toggle a second time and undo the first.
    if (toggledByTouch) return;
    _baseSettings.hideButton.IfEnabled([&](engine::KeyCode key) {
        if (engine::Input::GetKeyDown(key)) ToggleDrawing();
    });
}

void DebugPanel::AddStaticBindings() {
    const bool panelAllows = _bindingSettings._allowToCreateNewGroups;
    for (const DebugPanelStaticBinder::StaticBindedButton& binding :
         DebugPanelStaticBinder::GetBindingsForPanel(_bindingSettings._bindingName)) {
        const DebugPanelButtonAttribute& a = binding.attribute;
        // Both the button's attribute and the panel's settings must agree before groups are
        // created.
        const bool mayCreate = a.AllowToCreateGroups && panelAllows;
        TabElement* tab = nullptr;
        for (TabElement* t : TabElement::GetTabs(_tabsRoot))
            if (EqualsIgnoringCase(t->name(), "Tab" + a.tab)) {
                tab = t;
                break;
            }
        // An empty or unknown tab name falls back to the first tab in the row.
        if (!tab) {
            std::vector<TabElement*> tabs = TabElement::GetTabs(_tabsRoot);
            if (!tabs.empty()) tab = tabs.front();
        }
        GroupElement* group = tab && tab->content() ? tab->content() : _mainTabGroup;
        bool missing = false;
        // The last path part is the button text, so "Cheats/Money/Add" walks only Cheats and
        // Money. Writing i + 1 < size also keeps an empty path from wrapping around, as size - 1
        // would.
        for (size_t i = 0; i + 1 < a.path.size(); ++i) {
            GroupElement* found = FindGroup(group, "Group" + a.path[i]);
            if (!found && !mayCreate) {
                std::string joined;
                for (size_t j = 0; j < a.path.size(); ++j) joined += (j ? "/" : "") + a.path[j];
                engine::Log::Error("Missing hierarchy for Tab" + a.tab + "/" + joined +
                                   ". You might want to enable _allowToCreateNewGroups");
                missing = true;
                break;
            }
            // A group made here is found by the next binding with the same path, so their buttons
            // share it.
            if (!found) {
                found = group->contentContainer()->Add(std::make_unique<GroupElement>(
                    a.PreferHorizontalGroups ? GroupOptions::Horizontal : GroupOptions::None,
                    a.path[i]));
            }
            group = found;
        }
        if (missing) continue;
        const std::string text = a.path.empty() ? binding.info->name : a.path.back();
        auto* b = group->contentContainer()->Add(std::make_unique<engine::elements::Button>(text));
        b->AddToClassList(StyleClasses::button);
        // Captures a copy of the binding, because a later Bind clears the lists this reference
        // points into.
        b->clicked().Add([binding] { binding.Invoke(); });
    }
}

// ---- content provider scopes ----------------------------------------------------------------

ContentProvider::Group::Group(DebugPanel& panel, GroupOptions options, const std::string& groupName,
                              bool expanded)
    : panel_(panel) {
    panel_.BeginGroup(options, groupName, expanded);
}
ContentProvider::Group::Group(DebugPanel& panel, GroupOptions options, bool expanded)
    : panel_(panel) {
    panel_.BeginGroup(options, expanded);
}
ContentProvider::Group::~Group() {
    // Closes whichever group is on top of the stack, so these scopes must end in the reverse of
    // the order they began, as nested local variables do.
    panel_.EndGroup();
}
ContentProvider::TabGroup::TabGroup(DebugPanel& panel, const std::string& tabName) : panel_(panel) {
    panel_.BeginTabGroup(tabName);
}
ContentProvider::TabGroup::~TabGroup() {
    panel_.EndTabGroup();
}

}  // namespace brindle::debug
