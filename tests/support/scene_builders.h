#pragma once
// Scene pieces the fixtures share: objects placed in the active scene, and the project's own files
// (the game's content, its level descriptions) read as the tests find them in the source tree.
#include <string>

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace test_support {

// A new object in the active scene at `position` (world), or under `parent` at `position` local
// to it.
engine::SceneObject* MakeObject(const std::string& name,
                                const engine::Vector3& position = engine::Vector3(0),
                                engine::SceneObject* parent = nullptr);

// The text of a file of the source tree (path relative to its root); empty when it is missing.
std::string SourceFile(const std::string& relative);

}  // namespace test_support
