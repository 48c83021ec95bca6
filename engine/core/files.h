#pragma once
// Where the program keeps its files: the persistent data directory is --data-dir, else
// $XDG_DATA_HOME/gravelrun, else ~/.local/share/gravelrun.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

std::string DefaultDataDirectory();
// Creates the directory and its parents; false with `error` set when that fails.
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr);
// The temporary file WriteFileAtomically writes before the rename: "<path>.<process id>.tmp", so
// that two processes never write one temporary file.
std::string TemporaryFilePath(const std::string& path);
// Writes through a temporary file in the same folder and a rename, so a crash leaves the old or
// the new file whole. When `durable`, the file is flushed to the disk before the rename and the
// folder after it, so the new name survives a power loss too.
bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error = nullptr, bool durable = true);
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr, bool durable = true);

// Called after every durable write that succeeded: the browser build copies its files to the
// browser's storage then. None by default.
using DurableWriteListener = void (*)();
void SetDurableWriteListener(DurableWriteListener listener);

}  // namespace engine
