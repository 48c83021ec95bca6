/*
 * Gives the authoring commands their common ground: turning paths into project or asset form,
 * registering the game's types before assets are opened, collecting logged errors, and writing
 * files only when their text changes. Failed writes are reported here, so callers need only act on
 * the result.
 */
#include "content_project.h"

#include <cstdio>

#include "engine/core/asset_database.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/modules/game_modules.h"

namespace gravelrun::edit {

namespace fs = std::filesystem;

fs::path EditContext::Resolve(const std::string& path) const {
    const fs::path p(path);
    return (p.is_absolute() ? p : projectRoot / p).lexically_normal();
}

// A file outside the project comes out with leading ".." parts; the path is returned as given only
// when no relative form exists.
std::string EditContext::ProjectRelative(const fs::path& path) const {
    const fs::path root = fs::absolute(projectRoot).lexically_normal();
    const fs::path rel = fs::absolute(path).lexically_normal().lexically_relative(root);
    return rel.empty() ? path.generic_string() : rel.generic_string();
}

std::string EditContext::AssetReference(const fs::path& path) const {
    const fs::path root = fs::absolute(assetsRoot()).lexically_normal();
    const fs::path rel = fs::absolute(path).lexically_normal().lexically_relative(root);
    // With assets in /p/assets, /p/assets/models/race.json gives "models/race.json", while
    // /p/other.json gives "../other.json" and so an empty reference.
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel.generic_string();
}

void RegisterContentTypes() {
    // The static initialiser runs once, even with several threads, so repeated calls do not
    // register the types twice.
    static const bool registered = [] {
        gravelrun::RegisterGameTypes(engine::TypeRegistry::Instance());
        return true;
    }();
    (void)registered;
}

LogErrors::LogErrors() {
    // The callback holds this, so the destructor has to remove it, and copying is disabled in the
    // class.
    token_ = engine::Log::MessageReceived().Add(
        [this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception ||
                type == engine::LogType::Assert)
                lines_.push_back(text);
        });
}

LogErrors::~LogErrors() {
    engine::Log::MessageReceived().Remove(token_);
}

std::unique_ptr<engine::AssetDatabase> OpenAssets(const EditContext& context) {
    RegisterContentTypes();
    return std::make_unique<engine::AssetDatabase>(context.assetsRoot().string());
}

WriteResult WriteContentFile(const fs::path& path, const std::string& text) {
    // An identical file is left untouched, which also keeps its modification time.
    if (std::optional<std::string> old = engine::ReadTextFile(path.string()); old && *old == text)
        return WriteResult::Unchanged;
    std::string error;
    if (path.has_parent_path() && !engine::EnsureDirectory(path.parent_path().string(), &error)) {
        ReportError("cannot create the folder of " + path.string() + ": " + error);
        return WriteResult::Failed;
    }
    if (!engine::WriteFileAtomically(path.string(), text, &error)) {
        ReportError("cannot write " + path.string() + ": " + error);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

void ReportError(const std::string& message) {
    std::fprintf(stderr, "gravelrun-edit: %s\n", message.c_str());
}

}  // namespace gravelrun::edit
