#pragma once
// The save system's static helpers: the serializer that turns save values into MS-NRBF streams and
// back, the log, and the file-system helpers. Reached as SaveSystem::Core.
#include <any>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace brindle::saving {

class SerializationBinder;

// A save file that is there but could not be read (no permission, an I/O error): nothing is known
// about its content, so it is neither damaged nor missing.
class SaveFileUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SaveSystemCore {
  public:
    enum class SerializationType { Binary = 0 };

    // The largest file the reader accepts; save files are a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    // One object graph. An unknown type is a general error "Invalid serialization type"; a value
    // that cannot be written is an argument error.
    static void Serialize(SerializationType type, std::ostream& stream, const std::any& obj);
    static std::vector<std::uint8_t> Serialize(SerializationType type, const std::any& obj);
    // Reads one object graph; nrbf::FormatError for a stream that is not a valid save graph.
    static std::any Deserialize(SerializationType type, std::istream& stream);
    static std::any Deserialize(SerializationType type, std::span<const std::uint8_t> bytes);
    // From now on class names read from streams go through `binder` (null: none).
    static void SetSerializationBinder(const SerializationBinder* binder);
    static const SerializationBinder* serializationBinder();

    // "SaveSystem: <message>" at `logType`.
    static void Log(std::string_view message, engine::LogType logType = engine::LogType::Info);

    static std::string GenerateUniqueName();
    static void CreateFolder(const std::string& path);
    static bool FolderExists(const std::string& path);
    // Copies the files directly inside `from` into `to` (which must exist); an existing target file
    // is an error.
    static void CopyFolderWithFiles(const std::string& from, const std::string& to);
    static void RenameFolder(const std::string& path, const std::string& newPath);

    // Whether writes are flushed to the disk (file and folder) before they count as done. On by
    // default; benchmarks turn it off to measure the cost.
    static void SetDurableWrites(bool durable);
    static bool durableWrites();

    SaveSystemCore() = delete;
};

}  // namespace brindle::saving
