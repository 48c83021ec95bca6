#pragma once
// The publisher's analytics service as the game sees it: four reports, no results. The program's
// implementation appends one JSON line per report to "analytics.jsonl" in the persistent data
// directory and logs it at info level.
#include <string>

namespace engine::packages {

class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;
    virtual void GameplayStarted() = 0;
    // `level`: the level's number as decimal text.
    virtual void LevelStarted(const std::string& level) = 0;
    virtual void LevelCompleted() = 0;
    virtual void LevelFailed() = 0;
};

class JsonLinesAnalytics final : public IAnalyticsService {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Reports go to `directory`/analytics.jsonl; with no directory, to the running program's
    // persistent data directory at the time of each report.
    explicit JsonLinesAnalytics(std::string directory = {}) : directory_(std::move(directory)) {}

    void GameplayStarted() override;
    void LevelStarted(const std::string& level) override;
    void LevelCompleted() override;
    void LevelFailed() override;

    // The file the next report goes to (empty when there is no data directory).
    std::string FilePath() const;
    int reportsWritten() const { return written_; }

  private:
    void Report(const char* event, const std::string* level);
    std::string directory_;
    int written_ = 0;
};

class Analytics {
  public:
    // The service reports go to: the JSON-lines one unless another was set (null restores it).
    static IAnalyticsService& Service();
    static void SetService(IAnalyticsService* service);
};

}  // namespace engine::packages
