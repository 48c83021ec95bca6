#pragma once
// What fills a debug panel's main tab: a component beside the panel that adds groups and controls
// through the panel's small immediate interface, with scope helpers that close what they open.
#include <string>

#include "debug/debug_panel_elements.h"
#include "engine/core/component.h"

namespace brindle::debug {

class DebugPanel;

class ContentProvider : public engine::Component {
  public:
    virtual void PopulateContent(DebugPanel& panel) = 0;

    // Begins a group now and ends it when the scope ends.
    class Group {
      public:
        Group(DebugPanel& panel, GroupOptions options, const std::string& groupName,
              bool expanded = true);
        Group(DebugPanel& panel, GroupOptions options, bool expanded = true);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

      private:
        DebugPanel& panel_;
    };

    // Begins a tab group now and makes the main tab group current again when the scope ends.
    class TabGroup {
      public:
        TabGroup(DebugPanel& panel, const std::string& tabName);
        ~TabGroup();
        TabGroup(const TabGroup&) = delete;
        TabGroup& operator=(const TabGroup&) = delete;

      private:
        DebugPanel& panel_;
    };
};

}  // namespace brindle::debug
