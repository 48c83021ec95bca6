#pragma once
// Builds a scene's objects from its JSON file:
//   {"objects": [{"id": 1, "name": "Player", "parent": null, "active": true, "layer": "Default",
//                 "tag": "", "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [1, 1, 1],
//                 "components": [{"id": 40, "type": "<registered full type name>",
//                                 "enabled": true, "fields": {...}}]}]}
// Objects come in hierarchy order: a parent before its children, children in their order. "parent"
// is the id of an earlier object; "layer" a layer name of the build settings or a number;
// "rotation" Euler degrees (or {"x", "y", "z", "w"}). Ids are unique within the file (objects and
// components separately); fields refer to them with {"object": id} and {"component": id} (a
// component of type "engine.Transform" names the object's own transform). Field values are as in
// field_codecs.h. Every object and component is created before any field is read.
#include <string>

namespace engine {

class Scene;

// Creates the objects of `file` (relative to the assets root) in `scene`, inactive-safe: the
// lifecycle calls of the new objects run once the whole file has been read. False, with the error
// logged (file, object id, field), when the file cannot be read; what was read stays (a component
// of an unknown type is left out with an error, the rest loads).
bool PopulateSceneFromFile(Scene& scene, const std::string& file);

}  // namespace engine
