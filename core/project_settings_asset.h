#pragma once
// Project settings: data assets of which exactly one instance is loaded with the game and reached
// statically through its type. `ProjectSettingsAsset<>` is the common base of every settings type;
// `ProjectSettingsAsset<T>` (T the settings type itself) holds the one instance.
#include <string>
#include <string_view>

#include "engine/core/data_asset.h"
#include "engine/core/object.h"

namespace brindle {

// Marks a settings type with the page it is edited on. Only tools read it; every settings type
// declares one as `static inline const ProjectSettingsAttribute kProjectSettings`.
struct ProjectSettingsAttribute {
    explicit ProjectSettingsAttribute(std::string pageName, bool hideInEditor = false)
        : name(std::move(pageName)), HideInEditor(hideInEditor) {}
    std::string name;
    bool HideInEditor = false;
};

template <class T = void>
class ProjectSettingsAsset;

template <>
class ProjectSettingsAsset<void> : public engine::DataAsset {
  public:
    // Settings registration is silent in normal builds; flip it to trace start-up order.
    static constexpr bool LOG = false;
    static void Log(std::string_view message);
};

template <class T>
class ProjectSettingsAsset : public ProjectSettingsAsset<void> {
  public:
    // The loaded asset of type T; reads as null until it is loaded (and after it is gone).
    static inline engine::Ref<T> instance;

    static T* Get() { return instance.get(); }

    // Registration happens here so that no settings type can skip it; prepare derived data in
    // OnLoad instead.
    void OnLoaded() final {
        Log("Assigning instance for " + name());
        instance = static_cast<T*>(this);
        OnLoad();
    }

  protected:
    // Runs right after `instance` points at this asset.
    virtual void OnLoad() {}
};

}  // namespace brindle
