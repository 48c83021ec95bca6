#pragma once
// A headless runtime for tests and tools: content written to a private assets folder (or an
// existing one), fixed frame steps, and every log line kept for inspection. Pointer input is
// injected through the input layer's own API.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

struct LogLine {
    LogType type;
    std::string text;
};

class Harness {
  public:
    // With an empty `assetsRoot` the harness makes a private temporary folder (removed at the end).
    explicit Harness(std::string assetsRoot = {}, RuntimeConfig config = {});
    ~Harness();

    const std::string& assetsRoot() const { return assetsRoot_; }
    const std::string& dataDir() const { return dataDir_; }
    // Writes a content file (path relative to the assets folder), making its folders.
    void WriteFile(const std::string& relativePath, const std::string& text);
    // Writes build.json with these scene paths (and the standard layer names).
    void WriteBuildList(const std::vector<std::string>& scenes);

    Runtime& runtime() { return *runtime_; }
    bool Boot() { return runtime_->Boot(); }
    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // Steps until `done` holds; false when `maxFrames` pass first.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000);

    const std::vector<LogLine>& logs() const { return logs_; }
    bool HasLog(const std::string& fragment) const;
    bool HasLog(LogType type, const std::string& fragment) const;
    int CountLogs(LogType type) const;
    void ClearLogs() { logs_.clear(); }

  private:
    std::string assetsRoot_;
    std::string dataDir_;
    std::string tempRoot_;
    ListenerToken logToken_;
    std::vector<LogLine> logs_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace engine
