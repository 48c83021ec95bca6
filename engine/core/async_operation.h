#pragma once
// Progress of work that completes over frames (scene loads and unloads). Routines can await it.
#include <memory>

#include "engine/core/callback_list.h"

namespace engine {

class Scene;

class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // The scene the operation loaded or unloaded (null once an unloaded scene is gone).
    Scene* scene() const { return scene_; }
    CallbackList<void(AsyncOperation*)>& completed() { return completed_; }

  private:
    friend class Runtime;
    bool done_ = false;
    float progress_ = 0;
    Scene* scene_ = nullptr;
    CallbackList<void(AsyncOperation*)> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
