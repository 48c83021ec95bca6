/*
 * Puts a type check in front of the save encoder and decoder, next to thin calls into
 * std::filesystem and the log. The stream overloads only move bytes: writing encodes through the
 * vector overload, reading collects the whole stream and hands it to the span overload. Two
 * process-wide settings without a lock sit behind it: the binder, picked up at each decode, and
 * the durable flag, merely stored here for others to ask.
 */
#include "saving/save_system_core.h"

#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "engine/core/guid.h"
#include "saving/nrbf/reader.h"
#include "saving/save_stream.h"

namespace brindle::saving {
namespace {

// Not owned: the binder has to outlive every decode that runs while it is set.
const SerializationBinder* g_binder = nullptr;
bool g_durable = true;

void CheckType(SaveSystemCore::SerializationType type) {
    if (type != SaveSystemCore::SerializationType::Binary)
        throw std::runtime_error("Invalid serialization type");
}

}  // namespace

void SaveSystemCore::Serialize(SerializationType type, std::ostream& stream, const std::any& obj) {
    // The whole graph is encoded before the first write, so a value that is refused leaves the
    // stream untouched.
    const std::vector<std::uint8_t> bytes = Serialize(type, obj);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> SaveSystemCore::Serialize(SerializationType type, const std::any& obj) {
    CheckType(type);
    return EncodeSaveValue(obj);
}

std::any SaveSystemCore::Deserialize(SerializationType type, std::istream& stream) {
    CheckType(type);
    std::vector<std::uint8_t> bytes;
    char buffer[1 << 16];
    // The last read comes up short and ends the loop, yet gcount still reports its bytes: 70000
    // bytes arrive as 65536 and then 4464.
    while (stream) {
        stream.read(buffer, sizeof buffer);
        const auto n = static_cast<std::size_t>(stream.gcount());
        if (bytes.size() + n > kMaxFileBytes)
            throw nrbf::FormatError("save: the stream is longer than " +
                                    std::to_string(kMaxFileBytes) + " bytes");
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // End of file sets the fail bit too, so the bad bit is what tells a read error from a normal
    // end.
    if (stream.bad()) throw std::runtime_error("save: the stream could not be read");
    return Deserialize(type, bytes);
}

std::any SaveSystemCore::Deserialize(SerializationType type, std::span<const std::uint8_t> bytes) {
    CheckType(type);
    DecodeOptions options;
    options.binder = g_binder;
    return DecodeSaveValue(bytes, options);
}

void SaveSystemCore::SetSerializationBinder(const SerializationBinder* binder) {
    g_binder = binder;
}

const SerializationBinder* SaveSystemCore::serializationBinder() {
    return g_binder;
}

void SaveSystemCore::Log(std::string_view message, engine::LogType logType) {
    std::string text = "SaveSystem: ";
    text += message;
    engine::Log::Write(logType, text);
}

std::string SaveSystemCore::GenerateUniqueName() {
    return engine::NewGuid();
}

void SaveSystemCore::CreateFolder(const std::string& path) {
    std::filesystem::create_directories(path);
}

bool SaveSystemCore::FolderExists(const std::string& path) {
    // The error_code overload turns a failed query into false, so false can also mean that the
    // path could not be examined.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

void SaveSystemCore::CopyFolderWithFiles(const std::string& from, const std::string& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        // A copy that throws leaves the files copied before it in place.
        std::filesystem::copy_file(entry.path(),
                                   std::filesystem::path(to) / entry.path().filename(),
                                   std::filesystem::copy_options::none);
    }
}

void SaveSystemCore::RenameFolder(const std::string& path, const std::string& newPath) {
    std::filesystem::rename(path, newPath);
}

void SaveSystemCore::SetDurableWrites(bool durable) {
    g_durable = durable;
}

bool SaveSystemCore::durableWrites() {
    return g_durable;
}

}  // namespace brindle::saving
