#pragma once
// The running tweens of one slot engine, kept by the engine in its own arrays (one entry per
// tween, in the order the walk visits them) together with what a tween in its steady state needs
// on every update: its time, its duration and its one module's values and setter. Such a tween is
// "laned": its update is done by the engine in a tight loop over runs of alike entries (same
// module kind, ease and time step), with no look at the tween or module objects. Everything else
// (the push-time update, delays and start callbacks, the end of a pass, loops, update listeners,
// several modules, pauses and stops) goes through the tween's own update, and any change from
// outside takes a tween out of its lane first, so the two paths behave alike.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tweening/itween.h"

namespace brindle::tweening {

class ITween;
class Tween;

class TweenLane {
  public:
    // What a module copies into an entry: its start and end values and its setter's state.
    static constexpr size_t kPayloadBytes = 16;
    struct alignas(8) Payload {
        unsigned char bytes[kPayloadBytes];
    };
    // The parts of an entry's code below its kind.
    static constexpr uint32_t kIgnoreTimescale = 1u << 0;
    static constexpr uint32_t kBackward = 1u << 1;
    static constexpr int kEaseShift = 2;
    static constexpr uint32_t kEaseMask = 63u << kEaseShift;
    static constexpr int kKindShift = 8;
    // The code of an entry whose tween updates itself for good (its modules have no lane form).
    static constexpr uint32_t kSelf = 1;
    // The code of an emptied entry: the lane's loops step over it.
    static constexpr uint32_t kGap = 2;
    static bool Laned(uint32_t code) { return code >= (1u << kKindShift); }

    // Where a run of entries stopped (see Batch).
    struct RunEnd {
        int next;  // the entry not done (-1: the run went through the first entry)
        // The entry `next` was taken out of its lane by its own setter: its update is half done
        // (time and module applied; its update listeners and completion test remain).
        bool midUpdate;
    };
    struct RunContext {
        float step;
        float (*ease)(float);  // null for the linear ease, done inline
        int cursor;            // the entry being updated (for an update that throws)
    };
    // Updates entries from `from` down while their code equals `code` and their pass goes on.
    using Batch = RunEnd (*)(TweenLane&, int from, uint32_t code, RunContext&);

    // A module kind (a module type and its setter's type): the number put in entries' codes.
    static uint32_t RegisterKind(Batch batch);

    TweenLane() = default;
    TweenLane(const TweenLane&) = delete;
    TweenLane& operator=(const TweenLane&) = delete;
    // Gives the laned tweens their time back (the engine's slots still hold them).
    ~TweenLane();

    void Reset(int capacity);
    // The engine's owner records by slot (`stride` bytes each), fetched with a tween about to end.
    void SetOwners(const void* base, size_t stride) {
        owners_ = static_cast<const char*>(base);
        ownerStride_ = stride;
    }
    int size() const { return static_cast<int>(tweens_.size()); }
    ITween* tween(int i) const { return tweens_[static_cast<size_t>(i)]; }
    int slot(int i) const { return slots_[static_cast<size_t>(i)]; }
    uint32_t code(int i) const { return codes_[static_cast<size_t>(i)]; }

    void Append(ITween* tween, int slot);
    // Empties an entry (taking its tween out of its lane first).
    void Clear(int i);
    // Drops the emptied entries, keeping the order of the others.
    void Compact();
    // The same once the gaps are a fifth of the entries: a walk steps over a gap for about what
    // an update costs, and closing gaps moves every entry after the first one, so closing them
    // on every walk that ends tweens cost more than all the updates.
    void CompactIfSparse() {
        if (gaps_ > 0 && gaps_ * 5 >= size()) Compact();
    }

    // Puts the tween at entry `i` into its lane when it is in its steady state (`pushing`: its
    // engine is pushing it, and it counts as pushed).
    void TryAdmit(int i, Tween& tween, bool pushing = false);
    // The entry holding the tween in `slot`.
    int EntryOf(int slot) const { return locals_[static_cast<size_t>(slot)]; }
    // Takes the tween in `slot` out of its lane: its time goes back to it.
    void Leave(int slot);
    float TimeOf(int slot) const { return times_[Local(slot)]; }

    // The walk's step over a run of laned entries starting at `from`.
    RunEnd Run(int from, float scaledDelta, float unscaledDelta, int& cursor);

    // The loop of a module kind's batch: `apply(payload, easedProgress)` does the module's
    // update. The same arithmetic as the tween's own update, in the same order; the arrays are
    // read again after each apply, which may push tweens or take others out of their lane.
    template <class Apply>
    static RunEnd RunOf(TweenLane& lane, int from, uint32_t code, RunContext& ctx,
                        const Apply& apply) {
        const bool backward = (code & kBackward) != 0;
        if (!ctx.ease)
            return backward ? Loop<true, true>(lane, from, code, ctx, apply)
                            : Loop<false, true>(lane, from, code, ctx, apply);
        return backward ? Loop<true, false>(lane, from, code, ctx, apply)
                        : Loop<false, false>(lane, from, code, ctx, apply);
    }

    // For the batches of module kinds.
    float* times() { return times_.data(); }
    const float* durations() const { return durations_.data(); }
    const uint32_t* codes() const { return codes_.data(); }
    const Payload* payloads() const { return payloads_.data(); }

  private:
    template <bool Backward, bool Linear, class Apply>
    static RunEnd Loop(TweenLane& lane, int from, uint32_t code, RunContext& ctx,
                       const Apply& apply) {
        const float step = ctx.step;
        int i = from;
        // Gaps are stepped over outside the loop over entries, which stays as tight as it is
        // without them (a test inside it slowed running tweens by a tenth).
        for (;;) {
            const RunEnd end = Entries<Backward, Linear>(lane, i, code, ctx, step, apply);
            i = end.next;
            if (end.midUpdate || i < 0 || lane.codes_[static_cast<size_t>(i)] != kGap) return end;
            --i;
        }
    }
    template <bool Backward, bool Linear, class Apply>
    [[gnu::always_inline]] static RunEnd Entries(TweenLane& lane, int from, uint32_t code,
                                                 RunContext& ctx, float step, const Apply& apply) {
        int i = from;
        for (; i >= 0; --i) {
            const size_t at = static_cast<size_t>(i);
            if (lane.codes_[at] != code) break;
            const float t = lane.times_[at] + step;
            const float q = t / lane.durations_[at];
            const float raw = q < 0 ? 0.0f : (q > 1 ? 1.0f : q);
            if (raw >= 1) break;  // the end of its pass: the tween does that itself
            lane.times_[at] = t;
            // It ends on the next walk with the same step: noted, so that that walk fetches
            // it ahead.
            if (t + step >= lane.durations_[at]) [[unlikely]]
                lane.NoteEnding(at);
            const float k = Backward ? 1.0f - raw : raw;
            ctx.cursor = i;
            apply(lane.payloads_[at], Linear ? k : ctx.ease(k));
            if (lane.codes_[at] != code) return {i, true};
        }
        return {i, false};
    }

    // The end of a laned tween reads the tween, its first module and its owner record, which
    // nothing has read since it was laned; fetched a frame ahead they would be out of the caches
    // again (the walk's own arrays push them out), so each walk notes the tweens that will end
    // on the next one, in walk order, and that walk fetches them a few ends ahead of the one it
    // is doing. A note whose tween no longer ends then only costs a useless fetch.
    struct Ending {
        const char* tween;
        const char* module;
        const char* owner;
    };
    void NoteEnding(size_t at) {
        if (noted_.size() == noted_.capacity()) return;
        noted_.push_back({reinterpret_cast<const char*>(tweens_[at]),
                          reinterpret_cast<const char*>(hints_[at] & ~uintptr_t{1}),
                          owners_ + static_cast<size_t>(slots_[at]) * ownerStride_});
    }

  public:
    // For the engine: a walk starts (the last walk's notes become this one's), and a laned
    // tween's end is about to be done.
    void BeginWalk() {
        ending_.swap(noted_);
        noted_.clear();
        fetched_ = 0;
        done_ = 0;
    }
    void FetchEnds() {
        constexpr size_t kAheadEnds = 6;
        const size_t upTo = std::min(ending_.size(), ++done_ + kAheadEnds);
        for (; fetched_ < upTo; ++fetched_) {
            // Written out: the optimiser takes a loop of nothing but prefetches for code without
            // effects and deletes it.
            const Ending& e = ending_[fetched_];
            __builtin_prefetch(e.tween);  // with the shared-ownership counts ahead of it
            __builtin_prefetch(e.tween + 64);
            __builtin_prefetch(e.tween + 128);
            __builtin_prefetch(e.tween + 192);
            __builtin_prefetch(e.module);
            __builtin_prefetch(e.module + 64);
            __builtin_prefetch(e.module + 128);
            __builtin_prefetch(e.owner);
        }
    }

  private:
    size_t Local(int slot) const { return static_cast<size_t>(locals_[static_cast<size_t>(slot)]); }

    // Parallel arrays, one entry per pushed tween in push order; a code below the first kind
    // means the tween updates itself (0: for now, kSelf: for good).
    std::vector<ITween*> tweens_;
    std::vector<int> slots_;
    std::vector<uint32_t> codes_;
    std::vector<float> times_;
    std::vector<float> durations_;
    std::vector<Payload> payloads_;
    std::vector<uintptr_t> hints_;  // a laned tween's prefetch hint (its first module)
    std::vector<int> locals_;       // by slot: the entry holding it
    const char* owners_ = nullptr;
    size_t ownerStride_ = 0;
    int gaps_ = 0;
    std::vector<Ending> noted_;   // this walk's notes
    std::vector<Ending> ending_;  // the last walk's, being fetched
    size_t fetched_ = 0;
    size_t done_ = 0;
};

}  // namespace brindle::tweening
