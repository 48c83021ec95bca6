/*
 * Creates placed scene objects and reads source-tree files for the fixtures.
 */
#include "support/scene_builders.h"

#include <fstream>
#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace test_support {

engine::SceneObject* MakeObject(const std::string& name, const engine::Vector3& position,
                                engine::SceneObject* parent) {
    if (!parent) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform()->set_position(position);
        return o;
    }
    engine::SceneObject* o = engine::SceneObject::CreateChild(name, parent);
    o->transform()->set_localPosition(position);
    return o;
}

std::string SourceFile(const std::string& relative) {
    // Binary mode keeps line endings as they are stored. If the file cannot be opened, nothing is
    // streamed and the result is an empty string.
    std::ifstream in(std::string(GRAVELRUN_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace test_support
