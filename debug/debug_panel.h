#pragma once
// The in-game developer panel: a row of tabs over an element-tree document, each tab showing a
// tree of groups with buttons, repeat buttons, toggles, labels and dropdowns. The content provider
// beside it fills the main tab, statically bound command buttons come after, and the console tab
// shows the logger's lines. A key or a multi-finger touch shows and hides it.
#include <functional>
#include <string>
#include <vector>

#include "core/optional.h"
#include "debug/debug_panel_elements.h"
#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/ui/elements/style.h"

namespace engine::elements {
class UIDocument;
}

namespace brindle::debug {

class ContentProvider;
class Logger;

class DebugPanel : public engine::Component {
  public:
    struct BaseSettings {
        Optional<engine::KeyCode> hideButton{engine::KeyCode::Escape};
        Optional<int> activateWithMultitouch{3};
        Optional<std::string> selectTabWithNameAtStart = DisabledTab();
        std::string mainTabName = "COMMANDS";
        bool useConsoleTab = true;
        bool hideAtStart = true;
        static BaseSettings Default() { return {}; }

      private:
        static Optional<std::string> DisabledTab() {
            Optional<std::string> o;
            o.Value = "CONSOLE";
            return o;
        }
    };
    struct BindingSettings {
        std::string _bindingName = "DebugPanel";
        bool _allowToCreateNewGroups = true;
        static BindingSettings Default() { return {}; }
    };

    BaseSettings _baseSettings = BaseSettings::Default();
    bool _useStaticBinding = true;
    BindingSettings _bindingSettings = BindingSettings::Default();
    engine::Ref<engine::elements::StyleSheet> _currentStyleSheet;

    GroupElement* BeginGroup(GroupOptions options, const std::string& groupName, bool expanded);
    GroupElement* BeginGroup(GroupOptions options, bool expanded);
    GroupElement* EndGroup();
    GroupElement* BeginTabGroup(const std::string& tabName);
    GroupElement* EndTabGroup();

    engine::elements::Button* AddButton(const std::string& text, std::function<void()> press);
    engine::elements::RepeatButton* AddRepeatButton(const std::string& text,
                                                    std::function<void()> press, float delay,
                                                    float interval);
    engine::elements::Toggle* AddToggle(const std::string& text, bool defaultValue,
                                        std::function<void(bool)> onValueChanged);
    engine::elements::Label* AddLabel(const std::string& text);
    engine::elements::DropdownField* AddDropdown(
        const std::string& label, std::function<std::vector<std::string>()> choicesGetter,
        std::function<void(int)> onValueChanged, int defaultIndex);

    GroupElement* GetCurrentGroup() const;
    void ToggleDrawing();
    bool shown() const;

    engine::elements::VisualElement* tabsRoot() const { return _tabsRoot; }
    engine::elements::VisualElement* contentRoot() const { return _contentRoot; }
    GroupElement* mainTabGroup() const { return _mainTabGroup; }

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    TabElement* AddTab(GroupElement* group, const std::string& label);
    void AddStaticBindings();
    void ClearBuilt();
    engine::elements::VisualElement* QueryRequired(const char* name);

    engine::elements::UIDocument* document_ = nullptr;
    Logger* _logger = nullptr;
    ContentProvider* _contentProvider = nullptr;
    engine::elements::VisualElement* _tabsRoot = nullptr;
    engine::elements::VisualElement* _contentRoot = nullptr;
    std::vector<GroupElement*> _groupsStack;
    int _afterMultitouchFrames = 0;
    int previousTouchCount_ = 0;
    GroupElement* _mainTabGroup = nullptr;
    GroupElement* _consoleGroup = nullptr;
    ConsoleElement* console_ = nullptr;
    GroupElement* _currentGroup = nullptr;
    int scrollConsoleIn_ = 0;  // frames until the console scrolls to its last line
    // What the last initialisation added to the layout, taken out again before the next one.
    std::vector<engine::elements::VisualElement*> built_;
};

}  // namespace brindle::debug
