#pragma once
// A component found through one static instance: the first one created takes the place, later
// copies neither replace it nor are removed, and a read while the place is empty (or its holder
// destroyed) looks for the first active one in the loaded scenes.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace gravelrun {

template <class T>
class SceneSingleton : public engine::Component {
  public:
    static T* Instance() {
        if (T* held = instance.get()) return held;
        if (engine::Runtime* rt = engine::Runtime::Current())
            instance = rt->template FindFirst<T>();
        return instance.get();
    }

    void OnCreate() override {
        if (!instance.get()) instance = engine::Ref<T>(static_cast<T*>(this));
    }

  protected:
    // A handle, so a destroyed holder reads as empty instead of dangling.
    static inline engine::Ref<T> instance;
};

}  // namespace gravelrun
