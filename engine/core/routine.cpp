/*
 * Runs coroutines in numbered slots, each suspended with a condition to wait for. Start takes over
 * the frame and runs the first step; a co_await that suspends leaves a WaitState in the promise,
 * and RunPass or RunEndOfFrame resumes the routines whose state is ready. Nested routines link
 * parent and child slots, so completion and stopping travel along the chain through Finish. A
 * generation count makes handles of ended routines read as not running. Resumed code can start or
 * stop routines, so slots are looked up again after a step and the active list shrinks only in
 * Compact.
 */
#include "engine/core/routine.h"

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Coroutine frames come from per-size free lists: a routine frame is returned to its list when
// the routine ends, so a steady stream of routines reuses the same memory.
constexpr size_t kGranule = 64;
constexpr size_t kClasses = 32;  // frames up to 2 KiB are pooled

struct FramePool {
    std::vector<void*> lists[kClasses];
    ~FramePool() {
        for (auto& l : lists)
            for (void* p : l) ::operator delete(p);
    }
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(size_t size) {
    // Rounds up to whole granules: 100 bytes gives class 2, a block of 128 bytes.
    const size_t cls = (size + kGranule - 1) / kGranule;
    if (cls >= kClasses) return ::operator new(size);
    auto& list = Pool().lists[cls];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    return ::operator new(cls* kGranule);
}

// Works out the same class as operator new did, so a block returns to the list for its size, or to
// the heap if it came from there.
void Routine::promise_type::operator delete(void* p, size_t size) {
    const size_t cls = (size + kGranule - 1) / kGranule;
    if (cls >= kClasses) return ::operator delete(p);
    Pool().lists[cls].push_back(p);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Starts the nested routine on the parent's host while the parent is still inside its own step.
// Slots are reached by index after Start, because the child's first step can grow the slot vector.
bool Routine::await_suspend(Handle parent) {
    RoutineScheduler& s = Routines();
    const uint32_t parentSlot = parent.promise().slot;
    Component* host = s.slots_[parentSlot].host;
    RoutineHandle child = s.Start(host, std::move(*this));
    if (!child.IsRunning()) return false;  // finished in its first step: carry on at once
    s.slots_[child.index_].parent = parentSlot;
    s.slots_[parentSlot].child = child.index_;
    WaitState& w = parent.promise().wait;
    w = WaitState{};
    w.kind = WaitKind::Child;
    w.child = child;
    return true;
}

// Clears the whole state first, so no target or pointer of an earlier wait survives into the new
// one.
static WaitState& Reset(Routine::Handle h, WaitKind k) {
    WaitState& w = h.promise().wait;
    w = WaitState{};
    w.kind = k;
    return w;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    Reset(h, WaitKind::Frames).frame = Time::frameCount() + 1;
}
void WaitFrames::await_suspend(Routine::Handle h) const {
    // Awaited on frame 10 with frames at 3, this is ready from frame 13.
    Reset(h, WaitKind::Frames).frame = Time::frameCount() + frames;
}
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    WaitState& w = Reset(h, WaitKind::Seconds);
    w.until = Time::time() + seconds;
    // The frame bound keeps even a wait of zero seconds from resuming within the current frame.
    w.frame = Time::frameCount() + 1;
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    WaitState& w = Reset(h, WaitKind::RealSeconds);
    w.until = Time::realtimeSinceStartup() + seconds;
    w.frame = Time::frameCount() + 1;
}
void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    Reset(h, WaitKind::EndOfFrame);
}
void WaitOperation::await_suspend(Routine::Handle h) const {
    Reset(h, WaitKind::Operation).operation = op.get();
}
void WaitRoutine::await_suspend(Routine::Handle h) const {
    // The handle is polled and no parent or child link is made, so stopping one routine does not
    // stop the other.
    Reset(h, WaitKind::Child).child = other;
}

bool RoutineHandle::IsRunning() const {
    return index_ != 0 && Routines().IsRunning(*this);
}
void RoutineHandle::Stop() const {
    if (index_ != 0) Routines().Stop(*this);
}

RoutineScheduler::RoutineScheduler() {
    // Slot 0 is a placeholder, so index 0 can mean no routine in handles and links.
    slots_.emplace_back();
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

uint32_t RoutineScheduler::Allocate(Component* host, Routine::Handle h) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // The generation is not touched here: Finish has already moved it past the handles of the
    // slot's last routine.
    Slot& s = slots_[index];
    s.handle = h;
    s.host = host;
    s.parent = 0;
    s.child = 0;
    s.running = false;
    s.stopRequested = false;
    s.inUse = true;
    h.promise().slot = index;
    active_.push_back(index);
    return index;
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const uint32_t index = Allocate(host, h);
    // Made before the first step: if the routine ends in that step, Finish raises the generation
    // and this handle reads as not running.
    const RoutineHandle handle(index, slots_[index].generation);
    Step(index);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    if (h.index_ == 0 || h.index_ >= slots_.size()) return false;
    const Slot& s = slots_[h.index_];
    return s.inUse && s.generation == h.generation_ && !s.stopRequested;
}

void RoutineScheduler::Step(uint32_t index) {
    Slot& s = slots_[index];
    // A coroutine must not be resumed while it is executing, so a slot inside its own step is left
    // alone.
    if (!s.inUse || s.running) return;
    s.running = true;
    Routine::Handle h = s.handle;
    h.resume();
    Slot& after = slots_[index];  // the slot vector may have grown meanwhile
    after.running = false;
    if (h.promise().error) {
        std::exception_ptr e = h.promise().error;
        h.promise().error = nullptr;
        std::string what = "routine failed";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Log::Exception(what, after.host);
        // A failure ends the whole chain of nested routines.
        const uint32_t parent = after.parent;
        // A frame that ended by an exception also counts as done, so with the link in place Finish
        // would take the child as completed and resume the parent.
        after.parent = 0;
        Finish(index);
        if (parent) Stop(RoutineHandle(parent, slots_[parent].generation));
        return;
    }
    if (h.done() || after.stopRequested) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.inUse) return;
    if (s.running) {
        s.stopRequested = true;  // destroyed once its current step returns
        return;
    }
    const bool completed = s.handle.done() && !s.stopRequested;
    const uint32_t parent = s.parent;
    const uint32_t child = s.child;
    Routine::Handle h = s.handle;
    // The slot is emptied and its generation raised before the frame is destroyed, so destructors
    // of the routine's locals that reach the scheduler find it already ended.
    s.handle = nullptr;
    s.inUse = false;
    s.host = nullptr;
    s.parent = 0;
    s.child = 0;
    ++s.generation;
    free_.push_back(index);
    dirty_ = true;
    // A stopped routine takes the nested routine it waits for with it.
    if (child && slots_[child].inUse && slots_[child].parent == index) {
        // With the link cut, finishing the child does not reach back to this slot, which is
        // already free.
        slots_[child].parent = 0;
        Stop(RoutineHandle(child, slots_[child].generation));
    }
    h.destroy();
    // A nested routine that completes hands control straight back; one that is stopped takes its
    // waiting parent with it.
    if (parent && slots_[parent].inUse) {
        slots_[parent].child = 0;
        if (completed)
            Step(parent);
        else
            Stop(RoutineHandle(parent, slots_[parent].generation));
    }
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    Slot& s = slots_[h.index_];
    // The mark makes Finish treat the routine as stopped rather than completed, so a waiting
    // parent is stopped too.
    s.stopRequested = true;
    Finish(h.index_);
}

void RoutineScheduler::StopAll(Component* host) {
    // The size is read anew each turn, since destroying a frame can run code that starts routines.
    for (size_t k = 0; k < active_.size(); ++k) {
        const uint32_t i = active_[k];
        Slot& s = slots_[i];
        if (s.inUse && s.host == host) Stop(RoutineHandle(i, s.generation));
    }
}

void RoutineScheduler::StopEverything() {
    for (size_t k = 0; k < active_.size(); ++k) {
        const uint32_t i = active_[k];
        if (slots_[i].inUse) {
            slots_[i].stopRequested = true;
            // Without the parent link, Finish neither resumes nor stops the waiting routine; the
            // loop ends that one by itself.
            slots_[i].parent = 0;
            Finish(i);
        }
    }
    Compact();
}

bool RoutineScheduler::Ready(const Slot& s, bool endOfFrame) const {
    const WaitState& w = s.handle.promise().wait;
    // The end-of-frame pass answers to its own kind alone; other waits stay for RunPass even if
    // their target is reached.
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::Frames:
            return Time::frameCount() >= w.frame;
        case WaitKind::Seconds:
            return Time::frameCount() >= w.frame && Time::time() >= w.until;
        case WaitKind::RealSeconds:
            return Time::frameCount() >= w.frame && Time::realtimeSinceStartup() >= w.until;
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::Predicate:
            return w.predicate(w.predicateData) == w.predicateValue;
        case WaitKind::Operation:
            return !w.operation || w.operation->isDone();
        case WaitKind::Child:
            return !IsRunning(w.child);
    }
    return false;
}

void RoutineScheduler::RunPass() {
    // Entries appended during the pass lie beyond n and are left for the next one.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = active_[k];
        Slot& s = slots_[i];
        if (!s.inUse || s.running) continue;
        if (Ready(s, false)) Step(i);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = active_[k];
        Slot& s = slots_[i];
        if (!s.inUse || s.running) continue;
        if (Ready(s, true)) Step(i);
    }
    Compact();
}

// Drops the entries of free slots and keeps the order of the rest. It runs after the loops, as
// shrinking active_ during one would shift the indices it walks by.
void RoutineScheduler::Compact() {
    if (!dirty_) return;
    size_t out = 0;
    for (size_t k = 0; k < active_.size(); ++k)
        if (slots_[active_[k]].inUse) active_[out++] = active_[k];
    active_.resize(out);
    dirty_ = false;
}

}  // namespace engine
