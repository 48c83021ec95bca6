/*
 * Turns each gameplay event into one JSON object, logs it and appends it as a line to a file. The
 * event methods all go through Report, which works out the path anew each time and logs storage
 * failures instead of returning them. Callers reach the service through one global pointer, with a
 * fallback created on first use.
 */
#include "packages/analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine::packages {

namespace {
IAnalyticsService* current = nullptr;
}

std::string JsonLinesAnalytics::FilePath() const {
    std::string dir = directory_;
    if (dir.empty())
        if (Runtime* rt = Runtime::Current()) dir = rt->persistentDataPath();
    if (dir.empty()) return {};
    return dir + "/" + kFileName;
}

void JsonLinesAnalytics::GameplayStarted() {
    Report("gameplay_started", nullptr);
}
void JsonLinesAnalytics::LevelStarted(const std::string& level) {
    Report("level_started", &level);
}
void JsonLinesAnalytics::LevelCompleted() {
    Report("level_completed", nullptr);
}
void JsonLinesAnalytics::LevelFailed() {
    Report("level_failed", nullptr);
}

// A null `level` leaves the key out of the object.
void JsonLinesAnalytics::Report(const char* event, const std::string* level) {
    nlohmann::json j;
    j["event"] = event;
    if (level) j["level"] = *level;
    if (Runtime::Current()) {
        j["time"] = Time::time();
        j["frame"] = Time::frameCount();
    }
    // Replace: a level text is outside input and must not break the line format.
    const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Log::Info("Analytics: " + line);

    const std::string path = FilePath();
    if (path.empty()) {
        Log::Error("Analytics: no persistent data directory; the report was not stored");
        return;
    }
    std::string error;
    // Cuts the slash and file name off: "data/analytics.jsonl" has 20 characters, and 20 - 15 - 1
    // leaves "data".
    const std::string dir = path.substr(0, path.size() - std::string(kFileName).size() - 1);
    if (!EnsureDirectory(dir, &error)) {
        Log::Error("Analytics: cannot create " + dir + ": " + error);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << '\n';
    // Buffered output can fail as late as the flush, so the stream is checked after it and only a
    // successful write is counted.
    out.flush();
    if (!out) {
        Log::Error("Analytics: cannot write " + path);
        return;
    }
    ++written_;
}

IAnalyticsService& Analytics::Service() {
    if (current) return *current;
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static JsonLinesAnalytics* fallback = new JsonLinesAnalytics();
    return *fallback;
}

// Takes no ownership: the service must outlive its use here.
void Analytics::SetService(IAnalyticsService* service) {
    current = service;
}

}  // namespace engine::packages
