/*
 * Locates the data folder, creates folders, and reads or replaces whole files. Error text is
 * stored only when the caller passes a non-null `error`. Both write overloads end in the
 * pointer-and-size one, which writes, flushes, closes and renames in that order, then flushes the
 * folder and calls the listener if the write is durable.
 */
#include "engine/core/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

std::string DefaultDataDirectory() {
    // A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME with
    // HOME=/home/u gives /home/u/.local/share/gravelrun.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/gravelrun";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/gravelrun";
    return ".gravelrun";
}

bool EnsureDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code ignored;
    // The separate error code keeps is_directory from throwing and leaves `ec` intact for the
    // message.
    if (ec && !std::filesystem::is_directory(path, ignored)) {
        if (error) *error = path + ": " + ec.message();
        return false;
    }
    return true;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream ss;
    // An empty file sets failbit on `ss`, but str() still returns an empty string, so the caller
    // can tell it from nullopt.
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                         bool durable) {
    return WriteFileAtomically(path, bytes.data(), bytes.size(), error, durable);
}

namespace {
std::atomic<DurableWriteListener> durableWriteListener{nullptr};
}  // namespace

void SetDurableWriteListener(DurableWriteListener listener) {
    durableWriteListener.store(listener);
}

std::string TemporaryFilePath(const std::string& path) {
    return path + "." + std::to_string(::getpid()) + ".tmp";
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error,
                         bool durable) {
    // Reads errno when called, so the cleanup paths save it before close and unlink, which may
    // overwrite it.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    const std::string tmp = TemporaryFilePath(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write " + tmp);
    const char* bytes = static_cast<const char*>(data);
    size_t off = 0;
    // A write may be partial: if 6 of 10 bytes go out, `off` becomes 6 and the next call asks for
    // 4. Size 0 skips the loop and leaves an empty file.
    while (off < size) {
        const ssize_t n = ::write(fd, bytes + off, size - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return fail("write failed for " + tmp);
        }
        off += static_cast<size_t>(n);
    }
    if (durable && ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot flush " + tmp);
    }
    // Checked before the rename, while the old file is still in place, because close can report a
    // late write error.
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot close " + tmp);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot replace " + path);
    }
    // The rename has already happened, so a false return from here on means the new content is in
    // place but its name may not survive a power loss.
    if (durable) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        const std::string folder = parent.empty() ? "." : parent.string();
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return fail("cannot open folder " + folder);
        const int synced = ::fsync(dir);
        const int saved = errno;
        ::close(dir);
        errno = saved;
        if (synced != 0) return fail("cannot flush folder " + folder);
        // Loaded once, so the null test and the call use the same pointer even if another thread
        // changes the listener.
        if (const DurableWriteListener listener = durableWriteListener.load()) listener();
    }
    return true;
}

}  // namespace engine
