#pragma once
// Component look-ups ask "is this component a T?" of every component they pass, every frame. A
// failed dynamic_cast walks the class hierarchy comparing type names (strings, since the types of
// several libraries are not merged), which made those look-ups a large share of a frame. The
// answer only depends on the component's exact class, so it is asked once per class and target
// type and remembered: later questions cost a hash of the class's type_info and one load.
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Component;

namespace detail {

// Remembered answers for one list of target types: a small open-addressed table of exact
// classes, each slot holding a class's type_info address above the bits that say which of the
// types the class is. A slot is written once, from empty; a class that finds no free slot among
// its few is simply asked every time. So the table never grows, never allocates and never
// forgets, and threads may share it.
template <class... Ts>
struct ComponentTypeAnswers {
    static_assert(sizeof...(Ts) <= 16, "one answer bit per type");
    static constexpr size_t kSlots = 128;
    static constexpr int kProbes = 8;
    static constexpr int kKeyShift = 16;  // user-space addresses leave the top 16 bits free
    static inline std::atomic<uint64_t> slots[kSlots]{};

    static size_t SlotOf(uint64_t key) { return (key >> 3) * 0x9E3779B97F4A7C15ull >> 57; }

    template <class C>
    static uint32_t Ask(C* c) {
        uint32_t mask = 0, bit = 1;
        ((mask |= dynamic_cast<Ts*>(c) ? bit : 0, bit <<= 1), ...);
        return mask;
    }
};

}  // namespace detail

// Which of the types Ts `c` is (a component of any static type): bit i for the i-th type, the
// same answers as dynamic_cast. One table look-up whatever the number of types.
template <class... Ts, class C>
uint32_t ComponentKinds(C* c) {
    using Answers = detail::ComponentTypeAnswers<Ts...>;
    if (!c) return 0;
    const auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&typeid(*c)));
    if (key >> (64 - Answers::kKeyShift)) return Answers::Ask(c);  // not a user-space address
    const uint64_t tagged = key << Answers::kKeyShift;
    const uint64_t answerBits = (uint64_t(1) << Answers::kKeyShift) - 1;
    size_t i = Answers::SlotOf(key);
    for (int probe = 0; probe < Answers::kProbes; ++probe, i = (i + 1) % Answers::kSlots) {
        std::atomic<uint64_t>& slot = Answers::slots[i];
        const uint64_t known = slot.load(std::memory_order_relaxed);
        if ((known & ~answerBits) == tagged) return static_cast<uint32_t>(known & answerBits);
        if (known == 0) {
            const uint32_t mask = Answers::Ask(c);
            uint64_t empty = 0;
            slot.compare_exchange_strong(empty, tagged | mask, std::memory_order_relaxed);
            return mask;
        }
    }
    return Answers::Ask(c);
}

// `c` (a component of any static type) as a T, or null when it is not one: the same answer as
// dynamic_cast.
template <class T, class C>
T* ComponentAs(C* c) {
    if constexpr (std::is_base_of_v<Component, T> && std::is_base_of_v<C, T> &&
                  !std::is_same_v<C, T>) {
        return ComponentKinds<T>(c) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
