#pragma once
// A loaded scene: its root objects and its place in the build list. Scenes are owned by the
// runtime; code refers to them by pointer while they are loaded, or by path and handle.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Scene;
bool PopulateSceneFromFile(Scene& scene, const std::string& file);

class Scene {
  public:
    int handle() const { return handle_; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    // True when its file could not be read in full (it holds what could be built).
    bool loadedWithErrors() const { return loadedWithErrors_; }
    bool isPersistent() const { return persistent_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<SceneObject*> GetRootObjects() const;
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  private:
    friend class Runtime;
    friend class SceneObject;
    friend bool PopulateSceneFromFile(Scene& scene, const std::string& file);
    int handle_ = 0;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool loadedWithErrors_ = false;
    bool persistent_ = false;
    bool unloading_ = false;
    bool loading_ = false;  // objects made while set stay dormant until the load completes
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

}  // namespace engine
