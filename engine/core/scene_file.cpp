#include "engine/core/scene_file.h"

#include "engine/core/json_file.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_builder.h"

namespace engine {

bool PopulateSceneFromFile(Scene& scene, const std::string& file) {
    Json doc;
    if (!ReadJsonFile(Runtime::Get().config().assetsRoot + "/" + file, file, doc)) return false;
    // The objects stay dormant while the file is read, so their lifecycle calls see their fields.
    // A scene the runtime is loading is completed by the runtime; content added to a scene that
    // is already loaded wakes up here, once the whole file is in.
    const bool wasLoading = scene.loading_;
    scene.loading_ = true;
    SceneBuilder builder(file);
    const bool ok = builder.Build(doc, &scene, nullptr, false);
    builder.Finish();
    scene.loading_ = wasLoading;
    if (!wasLoading) Runtime::Get().WakeDormantRoots(scene);
    return ok;
}

}  // namespace engine
