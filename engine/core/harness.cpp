/*
 * Sets up temporary folders, a log listener and a headless Runtime, then drives that runtime frame
 * by frame. The listener copies each message into logs_, which the log queries search by plain
 * substring until ClearLogs empties it. Content is written under the assets root, and the
 * destructor undoes the setup in an order that matters.
 */
#include "engine/core/harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/files.h"

namespace engine {

Harness::Harness(std::string assetsRoot, RuntimeConfig config) {
    char pattern[] = "/tmp/gravelrun-harness-XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) tempRoot_ = made;
    assetsRoot_ = assetsRoot.empty() ? tempRoot_ + "/assets" : std::move(assetsRoot);
    dataDir_ = tempRoot_ + "/data";
    EnsureDirectory(assetsRoot_);
    EnsureDirectory(dataDir_);
    Log::SetStderrEnabled(false);
    // Subscribed before the Runtime is built, so messages from its construction are kept too. The
    // callback captures `this`, so it has to be removed before logs_ goes away.
    logToken_ = Log::MessageReceived().Add(
        [this](const std::string& text, const std::string&, LogType type) {
            logs_.push_back(LogLine{type, text});
        });
    config.assetsRoot = assetsRoot_;
    config.dataDir = dataDir_;
    // The caller's folders and headless flag are overridden, but a positive frame step is kept.
    if (config.fixedFrameStep <= 0) config.fixedFrameStep = 1.0f / 60.0f;
    config.headless = true;
    runtime_ = std::make_unique<Runtime>(config);
}

Harness::~Harness() {
    // The runtime goes first, while the listener and the folders it may use still exist.
    runtime_.reset();
    Log::MessageReceived().Remove(logToken_);
    if (!tempRoot_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempRoot_, ec);
    }
}

void Harness::WriteFile(const std::string& relativePath, const std::string& text) {
    const std::filesystem::path p = std::filesystem::path(assetsRoot_) / relativePath;
    EnsureDirectory(p.parent_path().string());
    std::ofstream(p, std::ios::binary) << text;
}

void Harness::WriteBuildList(const std::vector<std::string>& scenes) {
    std::string json = "{\"scenes\": [";
    // Only entries after the first get a comma: a and b give "a", "b", and an empty list gives [].
    for (size_t i = 0; i < scenes.size(); ++i) json += (i ? ", \"" : "\"") + scenes[i] + "\"";
    // The game's layer names (assets/build.json), so content written for the game loads as is.
    json +=
        "], \"layers\": [\"Default\", \"TransparentFX\", \"Ignore Raycast\", \"\", \"Water\", "
        "\"UI\", \"\", \"\", \"Player\", \"Enemy\", \"IgnorePlayer\", \"Death\", \"Ground\", "
        "\"Trampoline\", \"Finish\", \"Ragdoll\"]}";
    WriteFile("build.json", json);
    // The runtime already exists here, so it has to be told to read the new list.
    runtime_->LoadBuildSettings();
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->Frame();
}

void Harness::StepSeconds(float seconds) {
    const double until = Time::time() + seconds;
    // Ends the loop after a million frames if game time does not advance.
    int guard = 0;
    while (Time::time() < until - 1e-6 && guard++ < 1000000) runtime_->Frame();
}

// Tests before each frame, so a condition that already holds runs none, and once more after the
// last, so that frame's effect counts.
bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        runtime_->Frame();
    }
    return done();
}

bool Harness::HasLog(const std::string& fragment) const {
    for (const auto& l : logs_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Harness::HasLog(LogType type, const std::string& fragment) const {
    for (const auto& l : logs_)
        if (l.type == type && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int Harness::CountLogs(LogType type) const {
    int n = 0;
    for (const auto& l : logs_) n += l.type == type;
    return n;
}

}  // namespace engine
