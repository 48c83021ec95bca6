#pragma once
// Reusable lists: a tween's module list comes from here and goes back when the tween is released,
// so building tweens at run time does not allocate lists once the pool has warmed up.
#include <memory>
#include <vector>

namespace brindle::tweening {

template <class T>
class ListPool {
  public:
    // The list is handed out by value: moving it keeps its pooled storage, and the tween holds it
    // inline (one indirection less on every update).
    static std::vector<T> Get() {
        auto& idle = Idle();
        if (idle.empty()) return {};
        std::vector<T> l = std::move(idle.back());
        idle.pop_back();
        return l;
    }
    static void Release(std::vector<T>&& list) {
        list.clear();
        if (list.capacity() == 0) return;  // nothing worth keeping
        Idle().push_back(std::move(list));
        list = std::vector<T>();
    }
    static size_t IdleCount() { return Idle().size(); }

  private:
    static std::vector<std::vector<T>>& Idle() {
        static auto* idle = new std::vector<std::vector<T>>();
        return *idle;
    }
};

}  // namespace brindle::tweening
