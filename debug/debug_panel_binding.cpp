/*
 * Turns saved method names back into callable buttons, grouped by panel name. Bind looks each
 * entry up in the type registry and stores its attribute and method in static tables that all
 * panels share. It has to run before a panel asks for its bindings. The same tables can be written
 * out again as names, and the registry can be scanned for marked methods to produce such a list.
 */
#include "debug/debug_panel_binding.h"

#include "engine/core/log.h"

namespace brindle::debug {

// Empty parts are dropped, so "/A//B/" gives A and B, and an empty text gives no parts. The last
// part ends at the text's size, which moves start one past it and ends the loop.
std::vector<std::string> DebugPanelButtonAttribute::SplitPath(const std::string& pathText) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= pathText.size()) {
        size_t slash = pathText.find('/', start);
        if (slash == std::string::npos) slash = pathText.size();
        if (slash > start) parts.push_back(pathText.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Leaves the panel and tab names empty: the button then goes to panels without bindings of their
// own, on their first tab.
DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::string& pathText)
    : path(SplitPath(pathText)) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::string& tabName,
                                                     const std::string& pathText)
    : tab(tabName), path(SplitPath(pathText)) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::string& panelName,
                                                     const std::string& tabName,
                                                     const std::string& pathText)
    : debugPanelName(panelName), tab(tabName), path(SplitPath(pathText)) {}
// Group names given as a list are taken whole, so a slash inside one stays part of the name.
DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::vector<std::string>& groups,
                                                     const std::string& buttonName)
    : DebugPanelButtonAttribute("", "", groups, buttonName) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::string& tabName,
                                                     const std::vector<std::string>& groups,
                                                     const std::string& buttonName)
    : DebugPanelButtonAttribute("", tabName, groups, buttonName) {}
DebugPanelButtonAttribute::DebugPanelButtonAttribute(const std::string& panelName,
                                                     const std::string& tabName,
                                                     const std::vector<std::string>& groups,
                                                     const std::string& buttonName)
    : debugPanelName(panelName), tab(tabName), path(groups) {
    // Keeps the rule that the last path entry is the button text.
    path.push_back(buttonName);
}

// Passes null as the target object, which is why Bind accepts only static methods.
void DebugPanelStaticBinder::StaticBindedButton::Invoke() const {
    if (info && info->invoke) info->invoke(nullptr);
}

void DebugPanelStaticBinder::Initialize() {
    const DebugPanelProjectSettings* settings = DebugPanelProjectSettings::Get();
    // Without settings an empty list is bound, which still clears what an earlier call left.
    Bind(settings ? settings->_staticBindedMethods : std::vector<SerializableMethodInfo>{});
}

// Replaces all earlier bindings, so references handed out by GetBindingsForPanel must not be kept
// across this call.
void DebugPanelStaticBinder::Bind(const std::vector<SerializableMethodInfo>& methods) {
    _panelToAttributes.clear();
    _panelOrder.clear();
    const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    for (const SerializableMethodInfo& m : methods) {
        const std::string where = m.type + ", " + m.assembly + "." + m.method;
        const engine::TypeInfo* type = registry.Find(m.type, m.assembly);
        const engine::MethodInfo* method = type ? type->FindMethod(m.method) : nullptr;
        const engine::Attribute* marker =
            method ? method->attribute(DebugPanelButtonAttribute::kAttributeName) : nullptr;
        // The pointer form of any_cast gives null instead of throwing when the stored value has
        // another type, so such an entry ends in the error below.
        const auto* attribute =
            marker ? std::any_cast<DebugPanelButtonAttribute>(marker->Find("value")) : nullptr;
        if (!method || !method->isStatic || !attribute) {
            engine::Log::Error("DebugPanelStaticBinder: " + where +
                               " is no longer a marked static method; its button is left out");
            continue;
        }
        auto [it, added] = _panelToAttributes.try_emplace(attribute->debugPanelName);
        // The map sorts by name, so this list keeps the order in which panels first appeared, each
        // name once.
        if (added) _panelOrder.push_back(attribute->debugPanelName);
        // The attribute is copied, but the method is only pointed to and must stay alive in the
        // registry.
        it->second.push_back(StaticBindedButton{*attribute, method});
    }
}

const std::vector<DebugPanelStaticBinder::StaticBindedButton>&
DebugPanelStaticBinder::GetBindingsForPanel(const std::string& panelName) {
    static const std::vector<StaticBindedButton> none;
    // A panel with its own entries gets only those. The unnamed entries are a fallback and are not
    // merged in.
    if (auto it = _panelToAttributes.find(panelName); it != _panelToAttributes.end())
        return it->second;
    if (auto it = _panelToAttributes.find(""); it != _panelToAttributes.end()) return it->second;
    return none;
}

// Output is grouped by panel: methods bound as m1 for B, m2 for A and m3 for B come out as m1, m3,
// m2. Entries that Bind skipped are not included.
std::vector<SerializableMethodInfo> DebugPanelStaticBinder::GetSerializableMethods() {
    std::vector<SerializableMethodInfo> out;
    for (const std::string& panel : _panelOrder)
        for (const StaticBindedButton& b : _panelToAttributes[panel])
            out.push_back({b.info->declaringType->assembly(), b.info->declaringType->fullName(),
                           b.info->name});
    return out;
}

std::vector<SerializableMethodInfo> DebugPanelStaticBinder::CollectMarkedMethods(
    const engine::TypeRegistry& registry) {
    std::vector<SerializableMethodInfo> out;
    for (const engine::TypeInfo* type : registry.all())
        for (const engine::MethodInfo* m : type->methods())
            if (m->isStatic && m->declaringType == type &&
                m->HasAttribute(DebugPanelButtonAttribute::kAttributeName))
                out.push_back({type->assembly(), type->fullName(), m->name});
    return out;
}

}  // namespace brindle::debug
