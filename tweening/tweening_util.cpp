/*
 * Small helpers that name update types, prefix log lines and answer queries about editor playback.
 */
#include "tweening/tweening_util.h"

namespace brindle::tweening {

const char* UpdateTypeName(UpdateType type) {
    switch (type) {
        case UpdateType::Frame:
            return "Frame";
        case UpdateType::FixedStep:
            return "FixedStep";
        case UpdateType::LateFrame:
            return "LateFrame";
        case UpdateType::Segmented:
            return "Segmented";
    }
    // Reached by a number cast to UpdateType that matches no case.
    return "Unknown";
}

void TweeningUtil::Log(std::string_view message, engine::LogType type) {
    std::string text;
    // The prefix has 8 characters and the separator 2, so the 10 extra cover the whole line.
    text.reserve(message.size() + 10);
    text.append(kPrefix).append(": ").append(message);
    engine::Log::Write(type, text);
}

void TweeningUtil::LogExceptionWithMessage(const std::exception* exception,
                                           std::string_view message) {
    std::string text(message);
    // No separator is added: "Failed: " and "bad id" give "Failed: bad id".
    if (exception) text += exception->what();
    Log(text, engine::LogType::Info);
}

bool TweeningUtil::GetEditorPlaybackData(const ITweenHandle&, EditorPlaybackTweenData& data) {
    data = {};
    return false;
}

}  // namespace brindle::tweening
