#include "engine/core/scene_file.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// NOTE: reading scene files is being written; until then every scene loads empty, with an error.
bool PopulateSceneFromFile(Scene&, const std::string& file) {
    Log::Error(Runtime::Get().config().assetsRoot + "/" + file +
               ": scene files cannot be read yet");
    return false;
}

}  // namespace engine
