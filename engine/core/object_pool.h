#pragma once
// A stack of reusable instances with hooks for creating, taking, returning and destroying them.
// Taking reuses the most recently returned instance or creates a new one; returning keeps the
// instance while fewer than `maxSize` are inactive, otherwise destroys it. The storage is reserved
// up front, so a pool that stays within its capacity allocates nothing after construction.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ObjectPool {
  public:
    struct Hooks {
        std::function<T()> create;
        std::function<void(T&)> get;
        std::function<void(T&)> release;
        std::function<void(T&)> destroy;
    };

    ObjectPool(Hooks hooks, bool collectionCheck, int defaultCapacity, int maxSize)
        : hooks_(std::move(hooks)), collectionCheck_(collectionCheck), maxSize_(maxSize) {
        if (maxSize <= 0) throw std::invalid_argument("Max Size must be greater than 0");
        inactive_.reserve(static_cast<size_t>(std::max(defaultCapacity, 0)));
    }

    T Get() {
        T element;
        if (inactive_.empty()) {
            element = hooks_.create();
            ++countAll_;
        } else {
            element = std::move(inactive_.back());
            inactive_.pop_back();
        }
        if (hooks_.get) hooks_.get(element);
        return element;
    }

    void Release(T element) {
        if (collectionCheck_ && Contains(element))
            throw std::logic_error(
                "Trying to release an object that has already been released to the pool.");
        if (hooks_.release) hooks_.release(element);
        if (static_cast<int>(inactive_.size()) < maxSize_) {
            inactive_.push_back(std::move(element));
        } else {
            --countAll_;
            if (hooks_.destroy) hooks_.destroy(element);
        }
    }

    void Clear() {
        std::vector<T> inactive = std::move(inactive_);
        inactive_.clear();
        inactive_.reserve(inactive.capacity());
        countAll_ -= static_cast<int>(inactive.size());
        if (hooks_.destroy)
            for (T& element : inactive) hooks_.destroy(element);
    }

    // Forgets instances that no longer exist (destroyed behind the pool's back), without hooks.
    template <class Pred>
    void ForgetInactiveIf(Pred gone) {
        const auto before = inactive_.size();
        inactive_.erase(std::remove_if(inactive_.begin(), inactive_.end(), gone), inactive_.end());
        countAll_ -= static_cast<int>(before - inactive_.size());
    }
    // An active instance that no longer exists leaves the count.
    void ForgetActive() { --countAll_; }

    bool Contains(const T& element) const {
        return std::find(inactive_.begin(), inactive_.end(), element) != inactive_.end();
    }
    int CountAll() const { return countAll_; }
    int CountInactive() const { return static_cast<int>(inactive_.size()); }
    int CountActive() const { return countAll_ - CountInactive(); }

  private:
    Hooks hooks_;
    std::vector<T> inactive_;
    bool collectionCheck_;
    int maxSize_;
    int countAll_ = 0;
};

}  // namespace engine
