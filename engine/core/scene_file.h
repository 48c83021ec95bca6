#pragma once
// Builds a scene's objects from its JSON file (see docs/architecture.md for the format).
#include <string>

namespace engine {

class Scene;

// Creates the objects of `file` (relative to the assets root) in `scene`, inactive-safe: the
// lifecycle calls of the new objects run once the whole file has been read. False, with the error
// logged (file, object id, field), when the file cannot be read; what was read stays.
bool PopulateSceneFromFile(Scene& scene, const std::string& file);

}  // namespace engine
