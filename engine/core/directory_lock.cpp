/*
 * Locks a file in the directory with flock; the open descriptor carries the lock, so fd_ is set
 * once locking has succeeded and closing it releases the lock.
 */
#include "engine/core/directory_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DirectoryLock::Acquire(const std::string& directory, std::string* error, bool* heldElsewhere) {
    if (heldElsewhere) *heldElsewhere = false;
    if (fd_ >= 0) return true;
    const std::string path = directory + "/" + kFileName;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the
    // lock on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() can change errno, so the cause is saved first; EWOULDBLOCK is how a non-blocking
        // flock reports a lock already held.
        const int saved = errno;
        ::close(fd);
        if (saved == EWOULDBLOCK) {
            if (heldElsewhere) *heldElsewhere = true;
            if (error) *error = "another gravelrun is running on the data directory " + directory;
        } else if (error) {
            *error = "cannot lock " + path + ": " + std::strerror(saved);
        }
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace engine
