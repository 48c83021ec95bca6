/*
 * Turns engine log messages into coloured lines and keeps the newest ones. OnMessage formats and
 * filters a message, then appends it directly on the main thread or queues it under a mutex for
 * Update to drain. Both routes end in Append, which stores the line and notifies listeners,
 * holding back lines that are logged during that notification.
 */
#include "debug/logger.h"

#include <ctime>
#include <utility>

namespace brindle::debug {
namespace {

struct KindInfo {
    Logger::LogTypeFilter flag;
    const char* colour;
    const char* shortName;
};

// Error and Exception share the letter E and the colour red, and differ only in their filter flag.
// A value outside the switch falls through to the None entry, which FormatLine lets past the
// filter.
KindInfo InfoFor(engine::LogType type) {
    using F = Logger::LogTypeFilter;
    switch (type) {
        case engine::LogType::Error:
            return {F::Error, "red", "E"};
        case engine::LogType::Assert:
            return {F::Assert, "red", "A"};
        case engine::LogType::Warning:
            return {F::Warning, "yellow", "W"};
        case engine::LogType::Info:
            return {F::Log, "white", "I"};
        case engine::LogType::Exception:
            return {F::Exception, "red", "E"};
    }
    return {F::None, "magenta", ""};
}

}  // namespace

std::string LogTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The text is eight characters plus the terminator, so it fits.
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// A warning "low fuel" at 12:30:05 gives [12:30:05 W] "low fuel" inside a yellow colour tag, with
// the stack on the next line if enabled. A kept line has at least its tags, so an empty result can
// only mean filtered out.
std::string Logger::FormatLine(const std::string& message, const std::string& stack,
                               engine::LogType type, const std::string& time) {
    const KindInfo info = InfoFor(type);
    // A kind without a flag is never filtered out.
    if (info.flag != LogTypeFilter::None &&
        (static_cast<int>(_captureLogsFromCategory) & static_cast<int>(info.flag)) == 0)
        return {};
    _stringBuilder.clear();
    _stringBuilder.append("<color=").append(info.colour).append(">[").append(time);
    _stringBuilder.append(" ").append(info.shortName).append("] \"").append(message);
    _stringBuilder.append("\"\n");
    if (_logStacktrace) _stringBuilder.append(stack);
    _stringBuilder.append("</color>");
    return _stringBuilder;
}

// Must run on the main thread, since the thread id stored here decides which messages OnMessage
// queues.
void Logger::OnEnable() {
    mainThread_ = std::this_thread::get_id();
    if (!subscribed_) engine::Log::MessageReceived().Add(this, &Logger::OnMessage);
    subscribed_ = true;
}

void Logger::OnDisable() {
    if (subscribed_) engine::Log::MessageReceived().Remove(this, &Logger::OnMessage);
    subscribed_ = false;
}

void Logger::Update() {
    DrainPending();
}

void Logger::OnMessage(const std::string& message, const std::string& stack, engine::LogType type) {
    std::string line = FormatLine(message, stack, type, LogTimeText());
    if (line.empty()) return;
    if (std::this_thread::get_id() != mainThread_) {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(std::move(line));
        return;
    }
    Append(std::move(line));
}

void Logger::DrainPending() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(pendingMutex_);
        if (pending_.empty()) return;
        // Takes the whole batch and releases the mutex before appending, so other threads can go
        // on queuing while listeners run.
        lines.swap(pending_);
    }
    for (std::string& l : lines) Append(std::move(l));
}

void Logger::Append(std::string line) {
    if (notifying_) {
        deferred_.push_back(std::move(line));
        return;
    }
    // Each pass stores and announces one line, then takes the next deferred one. With a limit of
    // zero or less nothing is stored, but listeners are still notified.
    for (;;) {
        if (_maxLogsCount > 0) {
            // With a limit of 3 and lines a, b, c, adding d shifts the list to b, c, d.
            if (static_cast<int>(_logs.size()) < _maxLogsCount) {
                _logs.push_back(std::move(line));
            } else {
                // Oldest out, newest in the last place.
                for (size_t i = 1; i < _logs.size(); ++i) _logs[i - 1] = std::move(_logs[i]);
                _logs.back() = std::move(line);
            }
        }
        notifying_ = true;
        try {
            _onLogUpdate.Invoke();
        } catch (...) {
            // Without this reset, every later line would be deferred and never shown.
            notifying_ = false;
            throw;
        }
        notifying_ = false;
        if (deferred_.empty()) return;
        line = std::move(deferred_.front());
        deferred_.pop_front();
    }
}

// Lines still waiting in the pending or deferred queues are not dropped and will appear later.
void Logger::Clear() {
    _logs.clear();
    _onLogUpdate.Invoke();
}

}  // namespace brindle::debug
