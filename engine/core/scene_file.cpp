#include "engine/core/scene_file.h"

#include "engine/core/json_file.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_builder.h"

namespace engine {

bool PopulateSceneFromFile(Scene& scene, const std::string& file) {
    Json doc;
    if (!ReadJsonFile(Runtime::Get().config().assetsRoot + "/" + file, file, doc)) return false;
    SceneBuilder builder(file);
    // The scene is being loaded: its objects stay dormant until the runtime completes the load.
    const bool ok = builder.Build(doc, &scene, nullptr, false);
    builder.Finish();
    return ok;
}

}  // namespace engine
