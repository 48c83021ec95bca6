#pragma once
// Writes live scene objects back in scene-file form: what an authoring operation made at run time
// (a block grid, scattered decorations) becomes part of a document.
#include <cstdint>
#include <optional>
#include <vector>

#include "scene_document.h"

namespace engine {
class SceneObject;
class Component;
struct BuildSettings;
}  // namespace engine

namespace gravelrun::edit {

struct CapturedIds {
    std::map<const engine::Component*, int64_t> components;
};

// Appends `roots` and their subtrees to `doc` under `parent` (new ids), fields written through
// the type registry; references inside the trees point at the copies, references to assets stay.
CapturedIds CaptureTrees(const std::vector<engine::SceneObject*>& roots,
                         std::optional<int64_t> parent, SceneDocument& doc,
                         const engine::BuildSettings& build);

}  // namespace gravelrun::edit
