/*
 * Turns engine log messages into coloured text lines and stores them in a ring that overwrites its
 * oldest line when full. A message on the main thread is filtered, written straight into its slot
 * and announced to listeners. Lines from other threads are formatted on arrival, then wait under a
 * mutex until Update() appends them. Lines logged by a listener during an announcement wait in
 * deferred_, which NotifyUpdate() empties one by one.
 */
#include "debug/logger.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace brindle::debug {
namespace {

struct KindInfo {
    Logger::LogTypeFilter flag;
    const char* colour;
    const char* shortName;
};

KindInfo InfoFor(engine::LogType type) {
    using F = Logger::LogTypeFilter;
    // Error and Exception share the letter E and the colour red, but have separate flags, so they
    // can be filtered apart. A value outside the enum falls through to the flag None, which
    // Captures() lets pass.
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

// Room each line of the ring is made with: a console line with its colour tags, clock and a
// message of a usual length fits; a longer one grows its string once, which keeps the room.
constexpr size_t kLineRoom = 256;

// The text takes 8 characters and a terminating zero. If the buffer is too small, strftime returns
// 0 and the view is empty. The view points into the buffer, so it must not outlive it.
std::string_view LogTimeText(char* buffer, size_t size) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::string_view(buffer, std::strftime(buffer, size, "%H:%M:%S", &local));
}

std::string LogTimeText() {
    char text[16];
    return std::string(LogTimeText(text, sizeof text));
}

bool Logger::Captures(engine::LogType type) const {
    const KindInfo info = InfoFor(type);
    // A kind without a flag is never filtered out.
    return info.flag == LogTypeFilter::None ||
           (static_cast<int>(_captureLogsFromCategory) & static_cast<int>(info.flag)) != 0;
}

bool Logger::FormatInto(std::string& out, const std::string& message, const std::string& stack,
                        engine::LogType type, std::string_view time) const {
    if (!Captures(type)) return false;
    const KindInfo info = InfoFor(type);
    out.clear();
    // A Warning "low" at 12:00:05 becomes [12:00:05 W] "low" and a line break, then the stack if
    // enabled, all inside yellow colour tags.
    out.append("<color=").append(info.colour).append(">[").append(time);
    out.append(" ").append(info.shortName).append("] \"").append(message);
    out.append("\"\n");
    if (_logStacktrace) out.append(stack);
    out.append("</color>");
    return true;
}

std::string Logger::FormatLine(const std::string& message, const std::string& stack,
                               engine::LogType type, const std::string& time) {
    std::string line;
    FormatInto(line, message, stack, type, time);
    return line;
}

void Logger::OnEnable() {
    // The enabling thread counts as the main one from here on; messages from any other thread are
    // queued.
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
    char timeText[16];
    const std::string_view time = LogTimeText(timeText, sizeof timeText);
    if (std::this_thread::get_id() != mainThread_ || notifying_) {
        std::string line;
        if (!FormatInto(line, message, stack, type, time)) return;
        if (notifying_) {
            deferred_.push_back(std::move(line));
            return;
        }
        // Formatting is already done, so the lock is held just for the push.
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(std::move(line));
        return;
    }
    // Filtered first, so that a dropped message takes no place in the ring.
    if (!Captures(type)) return;
    if (std::string* slot = NextLine()) FormatInto(*slot, message, stack, type, time);
    NotifyUpdate();
}

void Logger::DrainPending() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(pendingMutex_);
        if (pending_.empty()) return;
        // Taking the whole batch lets the listeners run without the lock, so other threads can
        // keep logging; what they add now waits for the next drain.
        lines.swap(pending_);
    }
    for (std::string& l : lines) Append(std::move(l));
}

std::string* Logger::NextLine() {
    if (_maxLogsCount <= 0) return nullptr;
    const size_t room = static_cast<size_t>(_maxLogsCount);
    if (_lines.size() != room) {
        // First use, or the bound changed: keep the newest lines that fit, in order.
        std::vector<std::string> lines(room);
        const size_t kept = std::min(_count, room);
        for (size_t i = 0; i < kept; ++i)
            lines[i] = std::move(_lines[(_first + _count - kept + i) % _lines.size()]);
        // Done after the moves, so that both moved and new strings have the room.
        for (std::string& l : lines) l.reserve(kLineRoom);
        _lines.swap(lines);
        _first = 0;
        _count = kept;
    }
    // The count grows here, before the caller has written the text, so the returned slot must be
    // filled before listeners are told.
    if (_count < room) return &_lines[(_first + _count++) % room];
    // Oldest out, newest in the last place.
    std::string* oldest = &_lines[_first];
    _first = (_first + 1) % room;
    return oldest;
}

void Logger::Append(std::string line) {
    if (notifying_) {
        deferred_.push_back(std::move(line));
        return;
    }
    // Copies the characters instead of moving the string in, so the slot keeps its own reserved
    // storage. With no slot the line is dropped, but listeners are still notified.
    if (std::string* slot = NextLine()) slot->assign(line);
    NotifyUpdate();
}

void Logger::NotifyUpdate() {
    for (;;) {
        notifying_ = true;
        try {
            _onLogUpdate.Invoke();
        } catch (...) {
            // Left set, the flag would send all later main-thread messages to deferred_ without an
            // announcement.
            notifying_ = false;
            throw;
        }
        notifying_ = false;
        if (deferred_.empty()) return;
        std::string line = std::move(deferred_.front());
        deferred_.pop_front();
        // Each deferred line gets its own pass of the loop, so listeners are told once per line,
        // in the order logged.
        if (std::string* slot = NextLine()) slot->assign(line);
    }
}

void Logger::Clear() {
    // Only the positions are reset; the strings keep their storage for the next lines. Lines still
    // waiting in pending_ or deferred_ are untouched and are appended later.
    _first = 0;
    _count = 0;
    _onLogUpdate.Invoke();
}

}  // namespace brindle::debug
