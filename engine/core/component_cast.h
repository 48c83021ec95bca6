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

// Remembered answers for one target type: a small table of exact classes, each slot holding the
// class's type_info address with its low bit set when the class is a T. A slot taken by another
// class is simply overwritten (the answer is asked again when that class comes back), so the
// table never grows and never allocates. Slots are atomic so that threads may share it.
template <class T>
struct ComponentTypeAnswers {
    static constexpr uintptr_t kSlots = 64;
    static inline std::atomic<uintptr_t> slots[kSlots]{};

    static size_t SlotOf(uintptr_t key) { return (key >> 4) * 0x9E3779B97F4A7C15ull >> 58; }
};

}  // namespace detail

// `c` (a component of any static type) as a T, or null when it is not one: the same answer as
// dynamic_cast.
template <class T, class C>
T* ComponentAs(C* c) {
    if constexpr (std::is_base_of_v<Component, T> && std::is_base_of_v<C, T> &&
                  !std::is_same_v<C, T>) {
        if (!c) return nullptr;
        static_assert(alignof(std::type_info) >= 2, "the low bit of a type_info address is free");
        using Answers = detail::ComponentTypeAnswers<T>;
        const auto key = reinterpret_cast<uintptr_t>(&typeid(*c));
        std::atomic<uintptr_t>& slot = Answers::slots[Answers::SlotOf(key)];
        const uintptr_t known = slot.load(std::memory_order_relaxed);
        if ((known & ~uintptr_t(1)) == key) return (known & 1) ? static_cast<T*>(c) : nullptr;
        T* t = dynamic_cast<T*>(c);
        slot.store(key | (t ? 1 : 0), std::memory_order_relaxed);
        return t;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
