#pragma once
// Callbacks that run on the main thread once some real time has passed (real time does not follow
// the time scale), checked once per frame with the routines.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class DelayedTasks {
  public:
    using Id = uint64_t;
    // Runs `task` on the first frame at least `milliseconds` of real time from now.
    Id Run(int milliseconds, std::function<void()> task);
    bool Cancel(Id id);
    void RunDue(double now);
    size_t pending() const { return tasks_.size(); }
    void Clear() { tasks_.clear(); }

  private:
    struct Task {
        Id id;
        double due;
        std::function<void()> fn;
    };
    std::vector<Task> tasks_;
    Id next_ = 1;
};

// The delayed tasks of the current runtime.
DelayedTasks& MainThreadTasks();

}  // namespace engine
