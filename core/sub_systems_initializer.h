#pragma once
// Start-up of the framework's sub-systems: the hook that starts every configured sub-system before
// the first scene loads, and the long-lived updater object that relays frame callbacks to them and
// shuts them down when it goes away at quit.
#include <utility>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace brindle {

class SubSystem;

class SubSystemsInitializer {
  public:
    using UpdateCallback = void();
    using StartCallback = void();

    // What a sub-system gets to subscribe to frame callbacks. Listeners run in the order they were
    // added; every listener form of the program's callback lists is accepted (object plus member
    // function, free function, or a callable whose token is returned for removal).
    class IUpdater {
      public:
        virtual ~IUpdater() = default;

        template <class... A>
        auto AddUpdateListener(A&&... listener) {
            return UpdateListeners().Add(std::forward<A>(listener)...);
        }
        template <class... A>
        bool RemoveUpdateListener(A&&... listener) {
            return UpdateListeners().Remove(std::forward<A>(listener)...);
        }
        template <class... A>
        auto AddStartListener(A&&... listener) {
            return StartListeners().Add(std::forward<A>(listener)...);
        }
        template <class... A>
        bool RemoveStartListener(A&&... listener) {
            return StartListeners().Remove(std::forward<A>(listener)...);
        }

      protected:
        virtual engine::CallbackList<UpdateCallback>& UpdateListeners() = 0;
        virtual engine::CallbackList<StartCallback>& StartListeners() = 0;
    };

    class Updater : public engine::Component, public IUpdater {
      public:
        // Takes a snapshot of the configured sub-systems, survives scene loads from now on and
        // hands itself to every sub-system in order.
        void Init();

        void Start() override;
        void Update() override;
        // The updater goes away only at quit: that is when the sub-systems shut down.
        void OnDestroy() override;

        std::vector<engine::Ref<SubSystem>> _subSystems;
        engine::CallbackList<UpdateCallback> onUpdate;
        engine::CallbackList<StartCallback> onStart;

      protected:
        engine::CallbackList<UpdateCallback>& UpdateListeners() override { return onUpdate; }
        engine::CallbackList<StartCallback>& StartListeners() override { return onStart; }
    };

    // Before the first scene loads: Init() on every configured sub-system, in list order.
    static void InitializeSubsystems();
    // After the first scene has loaded: the "subsystems_updater" object.
    static Updater* SpawnInstance();

    SubSystemsInitializer() = delete;
};

}  // namespace brindle
