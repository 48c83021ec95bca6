#pragma once
// Runs an action later: on the next frame, after some frames, at the end of the frame, or after
// some seconds of game time. Each wait is a timed routine on a host component: the one the caller
// names (the wait then ends with that component's object), or the service's own runner, the
// kept-alive "delayed_calls" object, whose waits always complete.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace brindle {

class DelayedCall {
  public:
    using Action = std::function<void()>;

    // Hosts the shared waits; no behaviour of its own.
    class Engine : public engine::Component {};

    static void WaitForFrame(Action action);
    static void WaitForFrame(engine::Component* engine, Action action);
    // `frames` <= 0 runs the action at once, inside the call.
    static void WaitForFrames(int frames, Action action);
    static void WaitForFrames(engine::Component* engine, int frames, Action action);
    static void WaitEndOfFrame(Action action);
    static void WaitEndOfFrame(engine::Component* engine, Action action);
    static void WaitForSeconds(float seconds, Action action);
    static void WaitForSeconds(engine::Component* engine, float seconds, Action action);

    // The shared runner, made on first use (again after the runtime that held it has gone).
    static Engine* SharedEngine();

    DelayedCall() = delete;

  private:
    template <class Instruction>
    static void CustomInstruction(engine::Component* engine, Action action,
                                  Instruction instruction);

    static inline engine::Ref<Engine> _engine;
};

}  // namespace brindle
