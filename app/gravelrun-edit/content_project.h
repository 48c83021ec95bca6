#pragma once
// What every authoring command shares: the project folder the content paths are relative to, the
// asset database over its assets folder with the content types registered, and writing files.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"

namespace engine {
class AssetDatabase;
}  // namespace engine

namespace gravelrun::edit {

struct EditContext {
    // Paths on the command line are relative to this folder; its "assets" folder holds content.
    std::filesystem::path projectRoot = ".";

    std::filesystem::path assetsRoot() const { return projectRoot / "assets"; }
    // A path as the user gave it, resolved against the project folder.
    std::filesystem::path Resolve(const std::string& path) const;
    // The path relative to the project folder, with '/' separators (the form written into
    // generated files, so they do not depend on where the project lives).
    std::string ProjectRelative(const std::filesystem::path& path) const;
    // The asset reference ("models/race.json") of a file inside the assets folder; empty when
    // the file lies outside it.
    std::string AssetReference(const std::filesystem::path& path) const;
};

// Registers every type of the game (the one module list), as content files name them; idempotent.
void RegisterContentTypes();

// Collects the log's error lines while it lives, so a command can refuse to write from content
// that did not load cleanly.
class LogErrors {
  public:
    LogErrors();
    ~LogErrors();
    LogErrors(const LogErrors&) = delete;
    LogErrors& operator=(const LogErrors&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    engine::ListenerToken token_;
    std::vector<std::string> lines_;
};

std::unique_ptr<engine::AssetDatabase> OpenAssets(const EditContext& context);

enum class WriteResult { Written, Unchanged, Failed };
// Writes `text` unless the file already holds exactly it; failures are reported on stderr.
WriteResult WriteContentFile(const std::filesystem::path& path, const std::string& text);

// "gravelrun-edit: <message>" on stderr.
void ReportError(const std::string& message);

}  // namespace gravelrun::edit
