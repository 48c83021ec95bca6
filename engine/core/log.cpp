/*
 * Sends a message to stderr and the log file under one mutex, then to the listeners with the mutex
 * released. The sink settings are shared by all threads and guarded by that mutex, while the
 * reusable message strings belong to one thread and need no lock. The Info to Exception helpers
 * just forward to Write.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/object.h"

namespace engine {
namespace {

// Hold `mutex` to touch the other fields. A null `file` means that no log file is open.
struct LogState {
    std::mutex mutex;
    bool stderrEnabled = true;
    LogType stderrLevel = LogType::Info;
    FILE* file = nullptr;
};

LogState& State() {
    static LogState s;
    return s;
}

// The strings a message is handed to listeners in, for the thread that logged first (the main
// thread, which logs while it boots): kept from message to message, one pair per nesting level (a
// listener may log), so that a message allocates nothing once they have room for it. Other
// threads, and deeper nesting, use strings of their own. Never destroyed: static destructors log.
struct MessageBuffers {
    static constexpr int kLevels = 4;
    std::thread::id owner = std::this_thread::get_id();
    int depth = 0;
    std::string text[kLevels];
    std::string stack[kLevels];
};
MessageBuffers& Buffers() {
    static MessageBuffers* b = new MessageBuffers;
    return *b;
}

// Ranks severity separately because the enum values are not in that order: Error is 0 and Info is
// 3. With a minimum of Warning (rank 1), Info (0) is dropped and Assert (2) passes.
int Importance(LogType t) {
    switch (t) {
        case LogType::Info:
            return 0;
        case LogType::Warning:
            return 1;
        case LogType::Assert:
            return 2;
        case LogType::Error:
            return 3;
        case LogType::Exception:
            return 4;
    }
    return 0;
}

}  // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Info:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

Log::MessageList& Log::MessageReceived() {
    static MessageList list;
    return list;
}

void Log::Write(LogType type, std::string_view message, const Object* context) {
    MessageBuffers& buffers = Buffers();
    // The thread test comes first, so other threads never read `depth`, which is not atomic.
    const bool owned =
        buffers.owner == std::this_thread::get_id() && buffers.depth < MessageBuffers::kLevels;
    std::string ownText, ownStack;
    std::string& text = owned ? buffers.text[buffers.depth] : ownText;
    std::string& stack = owned ? buffers.stack[buffers.depth] : ownStack;
    // assign and clear keep the strings' capacity, which is what makes reuse free of allocation.
    text.assign(message);
    stack.clear();
    if (context) stack.append("context: ").append(context->name());
    // Lowers the depth on scope exit, even if a listener throws. It lives until after Invoke, so a
    // listener that logs at depth 1 gets the second pair and leaves the strings its caller is
    // still reading untouched.
    struct Level {
        MessageBuffers* buffers;
        ~Level() {
            if (buffers) --buffers->depth;
        }
    } level{owned ? &buffers : nullptr};
    if (owned) ++buffers.depth;
    {
        // This block ends before the listeners run: std::mutex is not recursive, so a listener
        // that logs or changes a sink setting would otherwise deadlock.
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        // The level filters stderr alone; the file and the listeners get messages of any type.
        if (s.stderrEnabled && Importance(type) >= Importance(s.stderrLevel))
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), text.c_str());
        if (s.file) {
            std::fprintf(s.file, "[%s] %s\n", LogTypeName(type), text.c_str());
            // Flushed per message so that a crash does not lose lines still held in the stdio
            // buffer.
            std::fflush(s.file);
        }
    }
    MessageReceived().Invoke(text, stack, type);
}

void Log::Info(std::string_view m, const Object* c) {
    Write(LogType::Info, m, c);
}
void Log::Warning(std::string_view m, const Object* c) {
    Write(LogType::Warning, m, c);
}
void Log::Error(std::string_view m, const Object* c) {
    Write(LogType::Error, m, c);
}
void Log::Assert(std::string_view m, const Object* c) {
    Write(LogType::Assert, m, c);
}
void Log::Exception(std::string_view m, const Object* c) {
    Write(LogType::Exception, m, c);
}

void Log::SetStderrLevel(LogType minimum) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = minimum;
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

// The previous file is closed first, so a failed open leaves no log file at all. An empty path
// also returns false, although closing is then what was asked for.
bool Log::OpenFile(const std::string& path) {
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return State().file != nullptr;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

}  // namespace engine
