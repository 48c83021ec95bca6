#pragma once
// Where the program keeps its files: the persistent data directory is --data-dir, else
// $XDG_DATA_HOME/gravelrun, else ~/.local/share/gravelrun.
#include <optional>
#include <string>

namespace engine {

std::string DefaultDataDirectory();
// Creates the directory and its parents; false with `error` set when that fails.
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr);
// Writes through a temporary file and a rename, so a crash leaves the old or the new file whole.
bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error = nullptr);

}  // namespace engine
