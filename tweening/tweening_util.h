#pragma once
// The tween system's log: every message goes to the engine log as "TWEENING: {message}".
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "tweening/tween_delegates.h"

namespace brindle::tweening {

class ITweenHandle;

class TweeningUtil {
  public:
    static constexpr const char* kPrefix = "TWEENING";

    static void Log(std::string_view message, engine::LogType type);
    // The message followed by the exception's text, at info level; a null exception writes the
    // message alone.
    static void LogExceptionWithMessage(const std::exception* exception, std::string_view message);

    // Editor previews do not exist in this build.
    static constexpr bool isEditorPlayback = false;
    struct EditorPlaybackTweenData {
        const ITweenHandle* handle = nullptr;
        double dateStarted = 0;
        double elapsedTime() const { return 0; }
    };
    static bool GetEditorPlaybackData(const ITweenHandle& handle, EditorPlaybackTweenData& data);
};

}  // namespace brindle::tweening
