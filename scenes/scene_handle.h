#pragma once
// Scene handles: data assets that name one scene of the build and carry its identity, its passages
// (the points where the world graph joins scenes) and an optional environment scene. Code refers to
// scenes through handles, never through raw paths.
#include <string>
#include <vector>

#include "core/guid_field.h"
#include "engine/core/data_asset.h"
#include "engine/core/object.h"

namespace brindle {

class SceneHandle;

// Extra data stored as a sub-asset of its handle.
class SceneHandleMember : public engine::DataAsset {
  public:
    ~SceneHandleMember() override = 0;
    SceneHandle* Handle() const { return _handle.get(); }

    engine::Ref<SceneHandle> _handle;
};

// A named connection point of a scene.
class SceneHandlePassage final : public SceneHandleMember {
  public:
    // A passage made at run time (not stored as an asset), named "Entry". The caller owns it.
    static std::unique_ptr<SceneHandlePassage> CreateDefault(SceneHandle* handle);
};

// Base of typed extra data attached to a handle.
class SceneHandleProperty : public SceneHandleMember {
  public:
    ~SceneHandleProperty() override = 0;
};

class SceneHandle final : public engine::DataAsset {
  public:
    SceneHandle();

    // The stable identity, used by graph resolvers and the saved next-level record.
    std::string GUID() const { return _guid.ToString(); }
    // The scene's path in the build: what the engine loads and reports for a loaded scene.
    const std::string& Path() const { return _buildPath; }
    bool HasReference() const { return _buildHasRefernece; }
    const std::vector<engine::Ref<SceneHandlePassage>>& Passages() const { return _passages; }
    SceneHandle* Environment() const { return _environment.get(); }
    // The handle as log lines show it.
    std::string ToString() const { return name(); }

    // The first property that is a T.
    template <class T>
    bool TryGetProperty(T*& property) const {
        for (const auto& p : _properties)
            if (T* t = dynamic_cast<T*>(p.get())) {
                property = t;
                return true;
            }
        property = nullptr;
        return false;
    }
    // Every property that is a T, in list order; true when there is at least one.
    template <class T>
    bool TryGetProperties(std::vector<T*>& properties) const {
        properties.clear();
        for (const auto& p : _properties)
            if (T* t = dynamic_cast<T*>(p.get())) properties.push_back(t);
        return !properties.empty();
    }

    GUIDField _guid;
    std::string _buildPath;
    bool _buildHasRefernece = false;
    std::vector<engine::Ref<SceneHandlePassage>> _passages;
    std::vector<engine::Ref<SceneHandleProperty>> _properties;
    // Editor hint: "Environment is optional scene that, if specified, loads together with level,
    // and then becomes active applying all lightning settings. Works only for levels, loaded in
    // WorldGraphManager"
    engine::Ref<SceneHandle> _environment;
};

}  // namespace brindle
