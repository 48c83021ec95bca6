/*
 * Turns each kind of delay into a coroutine started on a host component, which calls the action
 * once its wait is over. The overloads without a host fetch the shared runner and forward to those
 * with one. Single waits go through CustomInstruction, while counted frames have their own loop.
 */
#include "core/delayed_call.h"

#include <stdexcept>

#include "engine/core/scene_object.h"

namespace brindle {
namespace {

// Both parameters are taken by value, so the coroutine owns them after the starting call has
// returned.
template <class Instruction>
engine::Routine AwaitThenInvoke(Instruction instruction, DelayedCall::Action action) {
    co_await instruction;
    action();
}

// Each pass suspends once, so 2 frames means two waits before the action.
engine::Routine CountFramesThenInvoke(int frames, DelayedCall::Action action) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    action();
}

engine::Component* RequireHost(engine::Component* engine) {
    if (!engine) throw std::invalid_argument("DelayedCall: the host component is null");
    return engine;
}

}  // namespace

// The cached reference is tested on every call; when it yields null, a new object and runner
// replace it.
DelayedCall::Engine* DelayedCall::SharedEngine() {
    if (Engine* existing = _engine.get()) return existing;
    engine::SceneObject* object = engine::SceneObject::Create("delayed_calls");
    Engine* runner = object->AddComponent<Engine>();
    object->KeepAliveAcrossSceneLoads();
    _engine = runner;
    return runner;
}

template <class Instruction>
void DelayedCall::CustomInstruction(engine::Component* engine, Action action,
                                    Instruction instruction) {
    RequireHost(engine)->StartRoutine(AwaitThenInvoke(instruction, std::move(action)));
}

void DelayedCall::WaitForFrame(Action action) {
    WaitForFrame(SharedEngine(), std::move(action));
}
void DelayedCall::WaitForFrame(engine::Component* engine, Action action) {
    CustomInstruction(engine, std::move(action), engine::NextFrame{});
}

void DelayedCall::WaitForFrames(int frames, Action action) {
    WaitForFrames(SharedEngine(), frames, std::move(action));
}
void DelayedCall::WaitForFrames(engine::Component* engine, int frames, Action action) {
    RequireHost(engine)->StartRoutine(CountFramesThenInvoke(frames, std::move(action)));
}

void DelayedCall::WaitEndOfFrame(Action action) {
    WaitEndOfFrame(SharedEngine(), std::move(action));
}
void DelayedCall::WaitEndOfFrame(engine::Component* engine, Action action) {
    CustomInstruction(engine, std::move(action), engine::WaitEndOfFrame{});
}

void DelayedCall::WaitForSeconds(float seconds, Action action) {
    WaitForSeconds(SharedEngine(), seconds, std::move(action));
}
void DelayedCall::WaitForSeconds(engine::Component* engine, float seconds, Action action) {
    CustomInstruction(engine, std::move(action), engine::WaitForSeconds{seconds});
}

}  // namespace brindle
