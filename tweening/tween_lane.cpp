#include "tweening/tween_lane.h"

#include "tweening/easing.h"
#include "tweening/tween.h"

namespace brindle::tweening {

namespace {

std::vector<TweenLane::Batch>& kinds() {
    // Index 0 stands for "no kind"; never destroyed (kinds register from static initialisers).
    static auto* k = new std::vector<TweenLane::Batch>(1, nullptr);
    return *k;
}

// The eases entries name by number: 0 is the linear ease (done inline), the others are the
// preset functions in the order they were first laned.
constexpr int kMaxEases = 64;
Ease::Function eases[kMaxEases] = {};
int easeCount = 1;

int EaseIndex(Ease::Function fn) {
    if (fn == &Easing::Linear) return 0;
    for (int i = 1; i < easeCount; ++i)
        if (eases[i] == fn) return i;
    if (easeCount == kMaxEases) return -1;
    eases[easeCount] = fn;
    return easeCount++;
}

}  // namespace

uint32_t TweenLane::RegisterKind(Batch batch) {
    kinds().push_back(batch);
    return static_cast<uint32_t>(kinds().size() - 1);
}

TweenLane::~TweenLane() {
    for (int i = 0; i < size(); ++i)
        if (Laned(codes_[static_cast<size_t>(i)])) Leave(slots_[static_cast<size_t>(i)]);
}

void TweenLane::Reset(int capacity) {
    for (int i = 0; i < size(); ++i)
        if (Laned(codes_[static_cast<size_t>(i)])) Leave(slots_[static_cast<size_t>(i)]);
    // Room for every slot, the gaps left open (under a fifth of the entries) and the entries a
    // walk leaves empty while callbacks push new tweens.
    const size_t room = 2 * static_cast<size_t>(capacity);
    tweens_.clear();
    slots_.clear();
    codes_.clear();
    times_.clear();
    durations_.clear();
    payloads_.clear();
    hints_.clear();
    gaps_ = 0;
    tweens_.reserve(room);
    slots_.reserve(room);
    codes_.reserve(room);
    times_.reserve(room);
    durations_.reserve(room);
    payloads_.reserve(room);
    hints_.reserve(room);
    locals_.assign(static_cast<size_t>(capacity), -1);
    noted_.clear();
    ending_.clear();
    noted_.reserve(static_cast<size_t>(capacity));
    ending_.reserve(static_cast<size_t>(capacity));
    fetched_ = 0;
    done_ = 0;
}

void TweenLane::Append(ITween* tween, int slot) {
    locals_[static_cast<size_t>(slot)] = size();
    tweens_.push_back(tween);
    slots_.push_back(slot);
    codes_.push_back(0);
    times_.push_back(0);
    durations_.push_back(0);
    payloads_.push_back(Payload{});
    hints_.push_back(0);
}

void TweenLane::Clear(int i) {
    const size_t at = static_cast<size_t>(i);
    if (Laned(codes_[at])) Leave(slots_[at]);
    tweens_[at] = nullptr;
    codes_[at] = kGap;
    ++gaps_;
}

void TweenLane::Compact() {
    // Spans between empty entries move as blocks; then the moved entries' slots learn where
    // they are.
    const size_t n = tweens_.size();
    size_t first = 0;
    while (first < n && tweens_[first]) ++first;
    size_t kept = first;
    size_t i = first;
    while (i < n) {
        while (i < n && !tweens_[i]) ++i;
        size_t end = i;
        while (end < n && tweens_[end]) ++end;
        const size_t len = end - i;
        if (len > 0) {
            std::memmove(&tweens_[kept], &tweens_[i], len * sizeof(tweens_[0]));
            std::memmove(&slots_[kept], &slots_[i], len * sizeof(slots_[0]));
            std::memmove(&codes_[kept], &codes_[i], len * sizeof(codes_[0]));
            std::memmove(&times_[kept], &times_[i], len * sizeof(times_[0]));
            std::memmove(&durations_[kept], &durations_[i], len * sizeof(durations_[0]));
            std::memmove(&payloads_[kept], &payloads_[i], len * sizeof(payloads_[0]));
            std::memmove(&hints_[kept], &hints_[i], len * sizeof(hints_[0]));
            kept += len;
        }
        i = end;
    }
    for (size_t k = first; k < kept; ++k)
        locals_[static_cast<size_t>(slots_[k])] = static_cast<int>(k);
    tweens_.resize(kept);
    slots_.resize(kept);
    codes_.resize(kept);
    times_.resize(kept);
    durations_.resize(kept);
    payloads_.resize(kept);
    hints_.resize(kept);
    gaps_ = 0;
}

void TweenLane::TryAdmit(int i, Tween& t, bool pushing) {
    if (i < 0 || i >= size()) return;
    const size_t at = static_cast<size_t>(i);
    if (codes_[at] != 0 || tweens_[at] != &t) return;
    // The steady state: running inside a pass, with nothing but its one module to update.
    if (!(t.pushed_ || pushing) || t.stopped_ || t.paused_ || t.disposed_ || !t._delayEnded ||
        t._tweenStartTriggered)
        return;
    if (!t.updated_.Empty() || t.Duration == 0 || !t.easeFunction_) return;
    // What cannot change once the tween is pushed (its modules) is asked once.
    if (t.moduleCount_ != 1) {
        codes_[at] = kSelf;
        return;
    }
    Payload payload{};
    const uint32_t kind = t.inlineModules_[0]->LaneForm(payload);
    if (kind == 0) {
        codes_[at] = kSelf;
        return;
    }
    const int ease = EaseIndex(t.easeFunction_);
    if (ease < 0) return;
    codes_[at] = kind << kKindShift | static_cast<uint32_t>(ease) << kEaseShift |
                 (t._ignoreTimescale ? kIgnoreTimescale : 0) | (t.direction_ < 0 ? kBackward : 0);
    times_[at] = t.time_;
    durations_[at] = t.Duration;
    payloads_[at] = payload;
    hints_[at] = t.PrefetchHint();
    t.lane_ = this;
    t.laneSlot_ = slots_[at];
}

void TweenLane::Leave(int slot) {
    const size_t at = Local(slot);
    auto* t = static_cast<Tween*>(tweens_[at]);
    codes_[at] = 0;
    t->time_ = times_[at];
    t->lane_ = nullptr;
    t->laneSlot_ = -1;
}

TweenLane::RunEnd TweenLane::Run(int from, float scaledDelta, float unscaledDelta, int& cursor) {
    const uint32_t code = codes_[static_cast<size_t>(from)];
    const int ease = static_cast<int>((code & kEaseMask) >> kEaseShift);
    RunContext ctx{(code & kIgnoreTimescale) ? unscaledDelta : scaledDelta,
                   ease == 0 ? nullptr : eases[ease], from};
    const Batch batch = kinds()[code >> kKindShift];
    try {
        return batch(*this, from, code, ctx);
    } catch (...) {
        cursor = ctx.cursor;
        throw;
    }
}

}  // namespace brindle::tweening
