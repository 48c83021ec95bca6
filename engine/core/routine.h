#pragma once
// Timed routines: C++20 coroutines hosted by a component and advanced by the frame loop.
//
//   Routine Blink(Light* l) {
//       for (;;) { l->Toggle(); co_await WaitForSeconds{0.5f}; }
//   }
//   handle = component->StartRoutine(Blink(light));
//
// The first step runs inside StartRoutine. A routine ends when it returns, when its host is
// disabled or destroyed, or when it is stopped through its handle. Awaiting another Routine runs it
// as a nested step of this one. Frames of finished routines are recycled, so starting routines in
// steady state does not touch the heap.
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/core/async_operation.h"
#include "engine/core/std_compat.h"

namespace engine {

class Component;
class RoutineScheduler;

// Refers to a started routine; reads as not running once it has ended.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

  private:
    friend class RoutineScheduler;
    friend class Component;
    friend class Routine;
    RoutineHandle(uint32_t i, uint32_t g) : index_(i), generation_(g) {}
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

enum class WaitKind : uint8_t {
    None,         // run at the next routine pass (used for the first step)
    Frames,       // until frameCount >= frame
    Seconds,      // until game time >= until
    RealSeconds,  // until real time >= until
    EndOfFrame,   // at the end of the current frame
    Predicate,    // until the predicate holds (or stops holding)
    Operation,    // until an asynchronous operation is done
    Child,        // until a nested routine ends
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    bool predicateValue = true;  // resume when pred() == predicateValue
    int64_t frame = 0;
    double until = 0;
    bool (*predicate)(const void*) = nullptr;
    const void* predicateData = nullptr;
    AsyncOperation* operation = nullptr;
    RoutineHandle child;
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        uint32_t slot = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(compat::coroutine_handle<promise_type>::from_promise(*this));
        }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a routine inside another runs it nested on the same host.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const {}

  private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
inline Routine::promise_type& PromiseOf(compat::coroutine_handle<> h) {
    return Routine::Handle::from_address(h.address()).promise();
}
}  // namespace detail

// One frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// n frames (n <= 0 continues at once).
struct WaitFrames {
    int frames = 1;
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Seconds of game (scaled) time.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Seconds of real time.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// The end of the current frame, after rendering.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Until the predicate holds (checked once per frame, first on the next frame).
template <class F>
struct WaitUntil {
    F predicate;
    bool await_ready() const { return const_cast<F&>(predicate)(); }
    void await_suspend(Routine::Handle h) const {
        WaitState& w = h.promise().wait;
        w = WaitState{};
        w.kind = WaitKind::Predicate;
        w.predicateValue = true;
        w.predicate = [](const void* p) { return (*static_cast<F*>(const_cast<void*>(p)))(); };
        w.predicateData = &predicate;
    }
    void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// While the predicate holds.
template <class F>
struct WaitWhile {
    F predicate;
    bool await_ready() const { return !const_cast<F&>(predicate)(); }
    void await_suspend(Routine::Handle h) const {
        WaitState& w = h.promise().wait;
        w = WaitState{};
        w.kind = WaitKind::Predicate;
        w.predicateValue = false;
        w.predicate = [](const void* p) { return (*static_cast<F*>(const_cast<void*>(p)))(); };
        w.predicateData = &predicate;
    }
    void await_resume() const noexcept {}
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

// An asynchronous operation (scene loads and unloads).
struct WaitOperation {
    AsyncOperationPtr op;
    bool await_ready() const noexcept { return !op || op->isDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitOperation operator co_await(const AsyncOperationPtr& op) {
    return WaitOperation{op};
}

// Another running routine, by handle.
struct WaitRoutine {
    RoutineHandle other;
    bool await_ready() const { return !other.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitRoutine operator co_await(const RoutineHandle& h) {
    return WaitRoutine{h};
}

// Advances the routines of one runtime. Main thread only.
class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineHandle h);
    void StopAll(Component* host);
    bool IsRunning(RoutineHandle h) const;

    // Resumes routines whose frame, time, predicate, operation or child wait is over.
    void RunPass();
    // Resumes routines waiting for the end of the frame.
    void RunEndOfFrame();
    size_t activeCount() const { return active_.size(); }
    void StopEverything();

  private:
    friend struct Routine::promise_type;
    friend class Routine;
    struct Slot {
        Routine::Handle handle;
        Component* host = nullptr;
        uint32_t generation = 1;
        uint32_t parent = 0;
        uint32_t child = 0;  // nested routine this one waits for
        bool running = false;
        bool stopRequested = false;
        bool inUse = false;
    };

    uint32_t Allocate(Component* host, Routine::Handle h);
    void Step(uint32_t index);
    void Finish(uint32_t index);
    bool Ready(const Slot& s, bool endOfFrame) const;
    void Compact();

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;
    bool dirty_ = false;
};

// The scheduler of the current runtime.
RoutineScheduler& Routines();

}  // namespace engine
