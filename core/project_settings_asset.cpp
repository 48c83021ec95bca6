/*
 * Passes messages to the engine log while LOG is true, otherwise drops them.
 */
#include "core/project_settings_asset.h"

#include "engine/core/log.h"

namespace brindle {

void ProjectSettingsAsset<void>::Log(std::string_view message) {
    if constexpr (LOG) engine::Log::Info(message);
    (void)message;
}

}  // namespace brindle
