#pragma once
// Templates: stored scene-object trees, kept in their own files in the scene file's form
// ({"objects": [...]}, see scene_file.h) and loaded through the asset database like any asset
// ("templates/rider.json"). Instantiate builds a fresh copy; references between the template's own
// objects and components point into the copy, references to assets stay as they are.
#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/field_codecs.h"

namespace engine {

class SceneObject;
class Component;

class Template : public DataAsset {
  public:
    // The tree in scene-file form.
    const Json& content() const { return content_; }
    // The file the tree came from (for messages; relative to the assets root).
    const std::string& file() const { return file_; }
    void set_content(Json content, std::string file);
    // The tree is not a registered field: a copy carries it over here.
    void OnCloned(const DataAsset& original) override;

  private:
    Json content_ = Json::object();
    std::string file_;
};

// Builds a copy of the tree as the last child of `parent`, or at the root of the active scene when
// `parent` is null. The copy's components get OnCreate / OnEnable only once the whole copy exists
// and its fields are set. Returns the copy's first root (a template with several roots puts them
// all under `parent`); null, with the error logged, when the template is null or unreadable.
SceneObject* Instantiate(const Template* tmpl, SceneObject* parent = nullptr);
// Copies a live tree: every registered field of every component is copied; references to objects
// and components inside the tree are re-pointed to their copies, references outside it are kept.
// The copy keeps the original's local pose and active flag.
SceneObject* Instantiate(SceneObject* original, SceneObject* parent = nullptr);
// Copies the tree of a component's object and returns the copy's matching component.
Component* InstantiateComponent(Component* original, SceneObject* parent = nullptr);
template <class T>
T* Instantiate(T* original,
               SceneObject* parent = nullptr) requires std::is_base_of_v<Component, T> {
    return static_cast<T*>(InstantiateComponent(original, parent));
}

}  // namespace engine
