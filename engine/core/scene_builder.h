#pragma once
// Builds scene objects from the scene-file form; shared by scene files and templates.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/field_codecs.h"

namespace engine {

class Scene;
class SceneObject;
class Component;

class SceneBuilder : public ReferenceResolver {
  public:
    // Messages name `file`.
    explicit SceneBuilder(std::string file);

    // Creates the objects of `content` ({"objects": [...]}) at the root of `scene`, or under
    // `parent` when it is set. With `dormant`, the new roots stay inactive until Finish(), so that
    // no lifecycle call runs before the whole tree and its fields exist (scenes being loaded are
    // dormant by themselves). False when anything was wrong; what could be read is built.
    bool Build(const Json& content, Scene* scene, SceneObject* parent, bool dormant);
    // Activates the dormant roots (those authored active).
    void Finish();

    const std::vector<SceneObject*>& roots() const { return roots_; }
    int errorCount() const { return ctx_.errorCount(); }

    Object* ResolveObject(int64_t id) override;
    Object* ResolveComponent(int64_t id) override;

  private:
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string owner;
    };
    SceneObject* BuildObject(const Json& j, size_t index, Scene* scene, SceneObject* parent,
                             bool dormant);
    void BuildComponents(const Json& list, SceneObject* obj, const std::string& owner);
    void ReportEmptyRequiredReferences(Component* component, const std::string& owner);

    std::string file_;
    ReadContext ctx_;
    std::unordered_map<int64_t, SceneObject*> objects_;
    std::unordered_map<int64_t, Component*> components_;
    std::vector<PendingFields> pending_;
    std::vector<std::pair<ObjectId, std::string>> built_;  // every component made, with its label
    std::vector<SceneObject*> roots_;
    std::vector<std::pair<SceneObject*, bool>> dormantRoots_;  // object, authored active flag
};

}  // namespace engine
