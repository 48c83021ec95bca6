#pragma once
// Keeps the engine log's recent messages as formatted, colour-marked lines for an in-game console:
// a bounded list, newest last, refreshed through `onLogUpdate`. The lines are a ring of strings
// made once at their full count and written in place, so a message on the main thread costs no
// allocation once the ring's lines have room for it (lines from other threads, and lines logged by
// an update listener, wait in queues that do allocate).
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/log.h"

namespace brindle::debug {

class Logger : public engine::Component {
  public:
    enum class LogTypeFilter : int {
        None = 0,
        Log = 1,
        Warning = 2,
        Error = 4,
        Assert = 8,
        Exception = 16,
        All = 31
    };

    LogTypeFilter _captureLogsFromCategory = LogTypeFilter::All;
    int _maxLogsCount = 100;
    bool _logStacktrace = true;

    // The line `i` places after the oldest kept one (0 <= i < CurrentLogsCount()).
    const std::string& Line(int i) const {
        return _lines[(_first + static_cast<size_t>(i)) % _lines.size()];
    }
    int CurrentLogsCount() const { return static_cast<int>(_count); }
    engine::CallbackList<void()>& onLogUpdate() { return _onLogUpdate; }
    void Clear();

    // The line a message becomes (empty when the filter drops it); `time` is the clock text.
    std::string FormatLine(const std::string& message, const std::string& stack,
                           engine::LogType type, const std::string& time);
    // Whether the filter keeps messages of this kind.
    bool Captures(engine::LogType type) const;
    // The same into `out` (its storage kept); false, leaving `out` alone, when filtered out.
    bool FormatInto(std::string& out, const std::string& message, const std::string& stack,
                    engine::LogType type, std::string_view time) const;

    void OnEnable() override;
    void OnDisable() override;
    // Appends lines that arrived from other threads.
    void Update() override;

  private:
    void OnMessage(const std::string& message, const std::string& stack, engine::LogType type);
    void Append(std::string line);
    // The ring's place for the next line (the oldest one's once full); null when nothing is kept.
    std::string* NextLine();
    // Tells the console, then appends the lines its listeners logged meanwhile.
    void NotifyUpdate();
    void DrainPending();

    std::vector<std::string> _lines;  // the ring: _maxLogsCount strings once the first line came
    size_t _first = 0;                // the oldest kept line
    size_t _count = 0;
    engine::CallbackList<void()> _onLogUpdate;
    bool subscribed_ = false;
    std::thread::id mainThread_;
    // A listener of onLogUpdate that logs would otherwise recurse: such lines wait here and are
    // appended once the current update is over.
    bool notifying_ = false;
    std::deque<std::string> deferred_;
    std::mutex pendingMutex_;
    std::vector<std::string> pending_;  // from other threads
};

// The clock text of a log line: the local time as hours, minutes and seconds.
std::string LogTimeText();
// The same into a buffer of at least 9 characters; returns the text.
std::string_view LogTimeText(char* buffer, size_t size);

}  // namespace brindle::debug
