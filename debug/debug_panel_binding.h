#pragma once
// Buttons for static parameterless methods marked with a debug panel button attribute. The list
// of marked methods is collected when content is built (gravelrun-edit debug-bindings) and kept
// in the "DebugPanel" settings; at start-up the binder finds the methods again and groups them by
// panel name, and every panel adds a button per method at the tab and group path it names.
#include <map>
#include <string>
#include <vector>

#include "core/project_settings_asset.h"
#include "engine/core/type_registry.h"

namespace brindle::debug {

struct DebugPanelButtonAttribute {
    std::string debugPanelName;
    std::string tab;
    std::vector<std::string> path;  // group names, then the button text
    bool AllowToCreateGroups = true;
    bool PreferHorizontalGroups = false;

    DebugPanelButtonAttribute() = default;
    explicit DebugPanelButtonAttribute(const std::string& pathText);
    DebugPanelButtonAttribute(const std::string& tabName, const std::string& pathText);
    DebugPanelButtonAttribute(const std::string& panelName, const std::string& tabName,
                              const std::string& pathText);
    DebugPanelButtonAttribute(const std::vector<std::string>& groups,
                              const std::string& buttonName);
    DebugPanelButtonAttribute(const std::string& tabName, const std::vector<std::string>& groups,
                              const std::string& buttonName);
    DebugPanelButtonAttribute(const std::string& panelName, const std::string& tabName,
                              const std::vector<std::string>& groups,
                              const std::string& buttonName);

    // The registry marker a static method carries: StaticMethod(..., {attribute.Marker()}).
    static constexpr const char* kAttributeName = "DebugPanelButton";
    engine::Attribute Marker() const { return engine::Attribute::WithValue(kAttributeName, *this); }
    static std::vector<std::string> SplitPath(const std::string& pathText);
};

struct SerializableMethodInfo {
    std::string assembly;
    std::string type;
    std::string method;
    bool operator==(const SerializableMethodInfo&) const = default;
};

class DebugPanelProjectSettings : public ProjectSettingsAsset<DebugPanelProjectSettings> {
  public:
    static inline const ProjectSettingsAttribute kProjectSettings{"DebugPanel", true};
    std::vector<SerializableMethodInfo> _staticBindedMethods;
};

class DebugPanelStaticBinder {
  public:
    struct StaticBindedButton {
        DebugPanelButtonAttribute attribute;
        const engine::MethodInfo* info = nullptr;
        void Invoke() const;
    };

    // Start-up: resolves the settings' methods. An entry whose type or method is gone, or that
    // lost its attribute, is skipped with an error; the others still bind.
    static void Initialize();
    static void Bind(const std::vector<SerializableMethodInfo>& methods);
    static const std::vector<StaticBindedButton>& GetBindingsForPanel(const std::string& panelName);
    static std::vector<SerializableMethodInfo> GetSerializableMethods();
    // Every marked static method of the registry, for the build tooling.
    static std::vector<SerializableMethodInfo> CollectMarkedMethods(
        const engine::TypeRegistry& registry);

  private:
    static inline std::map<std::string, std::vector<StaticBindedButton>> _panelToAttributes;
    static inline std::vector<std::string> _panelOrder;
};

}  // namespace brindle::debug
