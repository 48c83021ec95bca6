#pragma once
// Keeps the engine log's recent messages as formatted, colour-marked lines for an in-game console:
// a bounded list, newest last, refreshed through `onLogUpdate`.
#include <deque>
#include <mutex>
#include <string>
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

    const std::vector<std::string>& Logs() const { return _logs; }
    int CurrentLogsCount() const { return static_cast<int>(_logs.size()); }
    engine::CallbackList<void()>& onLogUpdate() { return _onLogUpdate; }
    void Clear();

    // The line a message becomes (empty when the filter drops it); `time` is the clock text.
    std::string FormatLine(const std::string& message, const std::string& stack,
                           engine::LogType type, const std::string& time);

    void OnEnable() override;
    void OnDisable() override;
    // Appends lines that arrived from other threads.
    void Update() override;

  private:
    void OnMessage(const std::string& message, const std::string& stack, engine::LogType type);
    void Append(std::string line);
    void DrainPending();

    std::string _stringBuilder;
    std::vector<std::string> _logs;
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

}  // namespace brindle::debug
