#pragma once
// A scene file being composed: objects added one by one or copied in from template files (their
// ids renumbered, references between their own objects and components re-pointed), and the
// written form, one object a line with numbers rounded, so generated files diff well and repeat
// byte for byte.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace gravelrun::edit {

using Json = nlohmann::json;

// Where a template's copy landed in the document.
struct EmbeddedTree {
    int64_t root = 0;
    std::map<std::string, int64_t> objects;  // first object of each name
    // The id of the first component of `type` on the object named `name`; 0 when there is none.
    int64_t Component(const std::string& name, const std::string& type) const;
    std::map<std::pair<std::string, std::string>, int64_t> components;
};

class SceneDocument {
  public:
    // A new object (its "components" empty), placed after every object so far.
    Json& AddObject(const std::string& name, std::optional<int64_t> parent,
                    const engine::Vector3& position, const engine::Vector3& rotation = {0, 0, 0},
                    const std::string& layer = "");
    int64_t AddComponent(Json& object, const std::string& type, Json fields = Json::object());
    // Copies a template's tree ({"objects": [...]}) in; its roots go under `parent` with the given
    // pose (the first root's own position and rotation are replaced). `overrides` maps object
    // names to component types to fields merged over the stored ones.
    EmbeddedTree Embed(const Json& tmpl, std::optional<int64_t> parent,
                       const engine::Vector3& position, const engine::Vector3& rotation,
                       const Json& overrides = Json::object());

    Json* FindObject(int64_t id);
    Json* FindComponent(int64_t id);
    int64_t TakeObjectId() { return nextObject_++; }
    int64_t TakeComponentId() { return nextComponent_++; }
    Json& objects() { return objects_; }

    // The file text.
    std::string Write() const;

  private:
    Json objects_ = Json::array();
    int64_t nextObject_ = 1;
    int64_t nextComponent_ = 1;
};

// Rounds every floating-point number in `j` to `digits` decimals (integral results become
// integers), so tiny differences in the last bits never reach the file.
void RoundNumbers(Json& j, int digits);

Json Vec(const engine::Vector3& v);

}  // namespace gravelrun::edit
