#pragma once
// The engine log: one path for every message of the program. Messages go to the sinks (stderr and
// the log file) and to the log-message notification that in-game consoles listen to.
#include <string>
#include <string_view>

#include "engine/core/callback_list.h"

namespace engine {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Info = 3, Exception = 4 };

const char* LogTypeName(LogType t);

class Log {
  public:
    // text, stack text, kind
    using MessageCallback = void(const std::string&, const std::string&, LogType);

    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Assert(std::string_view message, const Object* context = nullptr);
    static void Exception(std::string_view message, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // Every thread writes to the log, so its listeners may come and go on any of them.
    using MessageList = CallbackList<MessageCallback, ListenerThreads::Any>;
    static MessageList& MessageReceived();

    // Messages at or above this importance reach stderr (Info shows everything).
    static void SetStderrLevel(LogType minimum);
    static void SetStderrEnabled(bool enabled);
    // Appends every message to this file from now on; empty closes it.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
};

}  // namespace engine
