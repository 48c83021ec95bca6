/*
 * Turns an unreadable file or malformed text into a logged error and a false result.
 */
#include "engine/core/json_file.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

bool ReadJsonFile(const std::string& path, const std::string& label, Json& out) {
    std::string error;
    const std::optional<std::string> text = ReadTextFile(path, &error);
    if (!text) {
        Log::Error(label + ": cannot read the file (" + error + ")");
        return false;
    }
    try {
        // A failed parse throws before the assignment, so `out` keeps its former value on failure.
        out = Json::parse(*text);
    } catch (const std::exception& e) {
        Log::Error(label + ": not valid JSON (" + e.what() + ")");
        return false;
    }
    return true;
}

}  // namespace engine
