#pragma once
// One program at a time on a data directory: an exclusive lock on a file in it, held while the
// object lives and released by the system when the process ends, however it ends.
#include <string>

namespace engine {

class DirectoryLock {
  public:
    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock on "<directory>/<kFileName>" without waiting. False with `error` set when
    // another process holds it (`heldElsewhere` then true) or the lock file cannot be opened.
    bool Acquire(const std::string& directory, std::string* error, bool* heldElsewhere = nullptr);
    bool held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = "gravelrun.lock";

  private:
    int fd_ = -1;
};

}  // namespace engine
