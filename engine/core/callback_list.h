#pragma once
// The one listener list of the program. Listeners run in the order they were added; a notification
// walks the list that was current when it started, so listeners may add or remove listeners (the
// change shows from the next notification on). Adding and removing swap an immutable list with a
// compare-and-exchange loop, which makes registration safe from any thread; notifying allocates
// nothing. A listener is identified by its object plus member function, by its free function, or by
// the token returned for a lambda: removing takes away exactly one registration (the last one that
// matches), adding twice registers twice. An exception thrown by a listener propagates to the
// notifier and the remaining listeners are not called.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/std_compat.h"

namespace engine {

// Identity of one registration.
struct ListenerKey {
    const void* object = nullptr;
    unsigned char function[16]{};
    uint64_t token = 0;
    bool operator==(const ListenerKey& o) const {
        return object == o.object && token == o.token &&
               std::memcmp(function, o.function, sizeof function) == 0;
    }
};

// Returned by the lambda forms of Add; pass it back to Remove.
struct ListenerToken {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerToken&) const = default;
};

namespace detail {
uint64_t NextListenerToken();
template <class F>
void StoreFunctionBytes(ListenerKey& key, F f) {
    static_assert(sizeof(F) <= sizeof key.function, "function identity too large");
    std::memcpy(key.function, &f, sizeof(F));
}
}  // namespace detail

template <class Signature>
class CallbackList;

template <class... Args>
class CallbackList<void(Args...)> {
  public:
    using Function = std::function<void(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Lambdas and other callables: the token identifies the registration. A template, so that a
    // lambda without captures (which also converts to a function pointer) is not ambiguous with
    // the free-function form below.
    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_pointer_v<std::decay_t<F>>) ListenerToken
        Add(F&& fn) {
        ListenerToken t{detail::NextListenerToken()};
        ListenerKey key;
        key.token = t.value;
        Insert(Entry{key, Function(std::forward<F>(fn))});
        return t;
    }
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        ListenerKey key = MemberKey(object, method);
        Insert(Entry{key, [object, method](Args... a) { (object->*method)(a...); }});
    }
    void Add(void (*fn)(Args...)) {
        ListenerKey key;
        detail::StoreFunctionBytes(key, fn);
        Insert(Entry{key, fn});
    }

    bool Remove(ListenerToken t) {
        ListenerKey key;
        key.token = t.value;
        return Erase(key);
    }
    template <class T>
    bool Remove(T* object, void (T::*method)(Args...)) {
        return Erase(MemberKey(object, method));
    }
    bool Remove(void (*fn)(Args...)) {
        ListenerKey key;
        detail::StoreFunctionBytes(key, fn);
        return Erase(key);
    }

    void Clear() { list_.store(nullptr); }
    size_t Count() const {
        auto l = list_.load(std::memory_order_acquire);
        return l ? l->size() : 0;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_.load(std::memory_order_acquire);
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

  private:
    struct Entry {
        ListenerKey key;
        Function fn;
    };
    using List = std::vector<Entry>;

    template <class T>
    static ListenerKey MemberKey(T* object, void (T::*method)(Args...)) {
        ListenerKey key;
        key.object = object;
        detail::StoreFunctionBytes(key, method);
        return key;
    }

    void Insert(Entry e) {
        auto current = list_.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>();
            if (current) {
                next->reserve(current->size() + 1);
                *next = *current;
            }
            next->push_back(e);
            std::shared_ptr<const List> desired = std::move(next);
            if (list_.compare_exchange_weak(current, desired, std::memory_order_acq_rel)) return;
        }
    }

    bool Erase(const ListenerKey& key) {
        auto current = list_.load(std::memory_order_acquire);
        for (;;) {
            if (!current) return false;
            int found = -1;
            for (int i = static_cast<int>(current->size()) - 1; i >= 0; --i) {
                if ((*current)[i].key == key) {
                    found = i;
                    break;
                }
            }
            if (found < 0) return false;
            std::shared_ptr<const List> desired;
            if (current->size() > 1) {
                auto next = std::make_shared<List>(*current);
                next->erase(next->begin() + found);
                desired = std::move(next);
            }
            if (list_.compare_exchange_weak(current, desired, std::memory_order_acq_rel))
                return true;
        }
    }

    compat::AtomicSharedPtr<const List> list_;
};

}  // namespace engine
