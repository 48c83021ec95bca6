#pragma once
// The enabled instances of one component type, kept by the components themselves (added when
// enabled, removed when disabled), so per-frame systems walk a flat array instead of the scene
// tree.
#include <vector>

namespace engine {

template <class T>
class InstanceList {
  public:
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
    // `slot` is the component's own index cell (-1 while not listed).
    static void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items().size());
        items().push_back(item);
    }
    template <class SlotOf>
    static void Remove(int& slot, SlotOf slotOf) {
        if (slot < 0) return;
        auto& v = items();
        T* last = v.back();
        v[slot] = last;
        slotOf(last) = slot;
        v.pop_back();
        slot = -1;
    }
};

}  // namespace engine
