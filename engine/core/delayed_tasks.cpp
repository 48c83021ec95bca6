/*
 * Keeps callbacks with a due time in real seconds and, when RunDue is called, runs those that are
 * due in the order they were added.
 */
#include "engine/core/delayed_tasks.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

DelayedTasks::Id DelayedTasks::Run(int milliseconds, std::function<void()> task) {
    const Id id = next_++;
    tasks_.push_back(
        Task{id, Time::realtimeSinceStartup() + milliseconds / 1000.0, std::move(task)});
    return id;
}

bool DelayedTasks::Cancel(Id id) {
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
        if (it->id == id) {
            tasks_.erase(it);
            return true;
        }
    return false;
}

void DelayedTasks::RunDue(double now) {
    for (size_t i = 0; i < tasks_.size();) {
        if (tasks_[i].due <= now) {
            auto fn = std::move(tasks_[i].fn);
            // The task leaves the list before it runs, so it may itself call Run or Cancel without
            // disturbing the callback in progress, and one that throws is not run again.
            tasks_.erase(tasks_.begin() + static_cast<long>(i));
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Exception(e.what());
            }
        } else {
            ++i;
        }
    }
}

DelayedTasks& MainThreadTasks() {
    return Runtime::Get().delayedTasks();
}

}  // namespace engine
