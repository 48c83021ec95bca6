#pragma once
// The one listener list of the program. Listeners run in the order they were added; a notification
// calls the listeners that were registered when it started, so listeners may add or remove
// listeners (the change shows from the next notification on, nested ones included). A listener is
// identified by its object plus member function, by its free function, or by the token returned
// for a lambda: removing takes away exactly one registration (the last one that matches), adding
// twice registers twice. An exception thrown by a listener propagates to the notifier and the
// remaining listeners are not called.
//
// Two kinds, by who may touch a list:
// - ListenerThreads::One (the default): every list of the program, used by one thread. Listeners
//   live in one array in the list's own block, member functions and small callables in place; an
//   empty list is a null pointer, and small blocks of emptied lists are reused by the next lists; a
//   removal during a notification only marks its entry and the outermost notification sweeps the
//   marks out. A list destroyed by one of its own listeners keeps its block until that notification
//   has run to its end, as the walk still reads it.
// - ListenerThreads::Any: registration and notification from any thread (the engine log, which
//   every thread writes to). Adding and removing swap an immutable list with a compare-and-exchange
//   loop; a notification walks the snapshot it loaded.
// Neither allocates to notify.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/std_compat.h"

namespace engine {

enum class ListenerThreads {
    One,  // the thread that made the list
    Any,  // every thread
};

// Returned by the lambda forms of Add; pass it back to Remove.
struct ListenerToken {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerToken&) const = default;
};

namespace detail {
uint64_t NextListenerToken();

// Storage of the single-thread lists' blocks. The small ones (a list's first few listeners: a
// tween's completion, an object's one subscriber) are kept on a per-thread free list when a list
// empties or grows, so lists that empty and fill again, as lists of short-lived things do every
// frame, take their block back without allocating. Larger blocks go to the heap directly.
// `capacity` is the block's listener count, `bytes` its size.
void* AcquireListenerBlock(uint32_t capacity, size_t bytes);
void ReleaseListenerBlock(void* block, uint32_t capacity, size_t bytes) noexcept;

// Identity of one registration: a lambda's token, or (token 0) the bytes of the object pointer
// and member function, or of the free function, with the rest zero.
struct ListenerKey {
    static constexpr size_t kBytes = 24;
    uint64_t token = 0;
    alignas(8) unsigned char bytes[kBytes]{};
    bool operator==(const ListenerKey& o) const {
        return token == o.token && std::memcmp(bytes, o.bytes, kBytes) == 0;
    }
};

template <class T, class Method>
struct BoundMember {
    T* object;
    Method method;
};

template <class T, class Method>
ListenerKey MemberKey(T* object, Method method) {
    static_assert(sizeof(BoundMember<T, Method>) <= ListenerKey::kBytes);
    ListenerKey key;
    const BoundMember<T, Method> bound{object, method};
    std::memcpy(key.bytes, &bound, sizeof bound);
    return key;
}
template <class F>
ListenerKey FunctionKey(F* fn) {
    ListenerKey key;
    std::memcpy(key.bytes, &fn, sizeof fn);
    return key;
}

// A non-virtual member function, as the function it is underneath: its address and the adjusted
// object to pass as its first argument. On the Itanium C++ ABI of x86-64 (GCC and Clang there) a
// pointer to member function is {address, or 1 + table offset for a virtual one; this adjustment},
// and a member function takes `this` as its first argument, so calling the address with the
// adjusted object is the same call as (object->*method)(...), without the dispatch around it.
// Virtual ones (their overrider depends on the object's class when called) and other ABIs (the
// web build's WebAssembly one flags virtual functions elsewhere) answer false.
struct DirectMember {
    uintptr_t address = 0;
    void* object = nullptr;
};
template <class T, class Method>
bool ResolveDirectMember(T* object, Method method, DirectMember& out) {
#if defined(__x86_64__) && !defined(_WIN32)
    struct Representation {
        uintptr_t ptr;
        ptrdiff_t adj;
    };
    if constexpr (sizeof(Method) == sizeof(Representation)) {
        Representation r;
        std::memcpy(&r, &method, sizeof r);
        if (r.ptr & 1) return false;
        out.address = r.ptr;
        out.object = reinterpret_cast<char*>(object) + r.adj;
        return true;
    }
#endif
    (void)object;
    (void)method;
    (void)out;
    return false;
}

// What both kinds of list say the same way: removal by each identity, emptiness and the call
// operator. `List` supplies Erase (one registration by its key), Count and Invoke.
template <class List, class... Args>
class ListenerForms {
  public:
    bool Remove(ListenerToken t) {
        ListenerKey key;
        key.token = t.value;
        return t.value != 0 && self().Erase(key);
    }
    template <class T>
    bool Remove(T* object, void (T::*method)(Args...)) {
        return self().Erase(MemberKey(object, method));
    }
    bool Remove(void (*fn)(Args...)) { return self().Erase(FunctionKey(fn)); }
    bool Empty() const { return static_cast<const List&>(*this).Count() == 0; }
    void operator()(Args... args) const { static_cast<const List&>(*this).Invoke(args...); }

  private:
    List& self() { return static_cast<List&>(*this); }
};
}  // namespace detail

template <class Signature, ListenerThreads Threads = ListenerThreads::One>
class CallbackList;

template <class... Args>
class CallbackList<void(Args...), ListenerThreads::One>
    : public detail::ListenerForms<CallbackList<void(Args...), ListenerThreads::One>, Args...> {
    friend detail::ListenerForms<CallbackList, Args...>;

  public:
    using Function = std::function<void(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    ~CallbackList() {
        if (!block_) return;
        if (block_->depth != 0)
            block_->flags |= kOrphaned;  // the running notification frees it when it is done
        else
            FreeBlock(block_);
    }

    // Lambdas and other callables: the token identifies the registration. A template, so that a
    // lambda without captures (which also converts to a function pointer) is not ambiguous with
    // the free-function form below.
    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_pointer_v<std::decay_t<F>>) ListenerToken
        Add(F&& fn) {
        ListenerToken t{detail::NextListenerToken()};
        Entry e{};
        e.token = t.value;
        Emplace(e, std::forward<F>(fn));
        Insert(e);
        return t;
    }
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Entry e{};
        const detail::ListenerKey key = detail::MemberKey(object, method);
        std::memcpy(e.storage, key.bytes, sizeof key.bytes);
        detail::DirectMember direct;
        if (detail::ResolveDirectMember(object, method, direct)) {
            // One indirect call per notification: the member function itself.
            e.invoke = reinterpret_cast<void (*)(void*, Args...)>(direct.address);
            e.target = direct.object;
        } else {
            e.target = e.storage;
            e.invoke = [](void* s, Args... a) {
                detail::BoundMember<T, void (T::*)(Args...)> b;
                std::memcpy(&b, s, sizeof b);
                (b.object->*b.method)(std::forward<Args>(a)...);
            };
        }
        Insert(e);
    }
    void Add(void (*fn)(Args...)) {
        Entry e{};
        e.target = e.storage;
        const detail::ListenerKey key = detail::FunctionKey(fn);
        std::memcpy(e.storage, key.bytes, sizeof key.bytes);
        e.invoke = [](void* s, Args... a) {
            void (*f)(Args...);
            std::memcpy(&f, s, sizeof f);
            f(std::forward<Args>(a)...);
        };
        Insert(e);
    }

    void Clear() {
        Block* b = block_;
        if (!b) return;
        if (b->depth == 0) {
            block_ = nullptr;
            FreeBlock(b);
            return;
        }
        for (uint32_t i = 0; i < b->size; ++i)
            if (b->entries()[i].removedAt == 0) Mark(b, b->entries()[i]);
        for (Node* n = b->pending; n; n = n->next)
            if (n->entry.removedAt == 0) Mark(b, n->entry);
    }
    size_t Count() const { return block_ ? block_->live : 0; }

    void Invoke(Args... args) const {
        if (!block_) return;
        Notify(args...);
    }

  private:
    static constexpr size_t kInline = 32;
    // One registration, called as invoke(target, args...): `target` is the adjusted object of a
    // member function called directly, the box of a large callable, or else `storage` itself (kept
    // pointing there when the entry moves). `relocate` moves the payload to `dst` and destroys it
    // at `src` (with a null `dst`, only destroys it); null for payloads that are plain bytes.
    struct Entry {
        void (*invoke)(void*, Args...) = nullptr;
        void* target = nullptr;
        void (*relocate)(void* dst, void* src) noexcept = nullptr;
        uint64_t token = 0;
        uint32_t addedAt = 0;    // the list's version when it was added during a notification
        uint32_t removedAt = 0;  // the version when it was removed during one; 0 while registered
        alignas(8) unsigned char storage[kInline];
    };
    // Added while the list was being notified: the array must not move under a running listener,
    // so these wait here (in order) until the outermost notification ends.
    struct Node {
        Node* next = nullptr;
        Entry entry{};
    };
    // The list's storage: this header, then `capacity` entries (aligned as they are, so that the
    // entries start aligned with 32-bit pointers too).
    struct alignas(alignof(Entry)) Block {
        uint32_t size = 0;
        uint32_t capacity = 0;
        uint32_t live = 0;     // registrations not removed
        uint32_t version = 0;  // changes made during the current notifications
        uint32_t depth = 0;    // notifications running
        uint8_t flags = 0;     // kDirty, kOrphaned: what the end of the outermost one must do
        Node* pending = nullptr;
        Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(Entry) == 0);
    static constexpr uint8_t kDirty = 1;     // marked or waiting entries to sweep
    static constexpr uint8_t kOrphaned = 2;  // the list is gone; free the block

    template <class F>
    static void Emplace(Entry& e, F&& fn) {
        using D = std::decay_t<F>;
        if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(Entry) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(e.storage)) D(std::forward<F>(fn));
            e.target = e.storage;
            e.invoke = [](void* s, Args... a) {
                (*std::launder(static_cast<D*>(s)))(std::forward<Args>(a)...);
            };
            if constexpr (!std::is_trivially_copyable_v<D>) {
                e.relocate = [](void* dst, void* src) noexcept {
                    D* from = std::launder(static_cast<D*>(src));
                    if (dst) ::new (dst) D(std::move(*from));
                    from->~D();
                };
            }
        } else {
            D* boxed = new D(std::forward<F>(fn));
            std::memcpy(e.storage, &boxed, sizeof boxed);
            e.target = boxed;
            e.invoke = [](void* s, Args... a) { (*static_cast<D*>(s))(std::forward<Args>(a)...); };
            e.relocate = [](void* dst, void* src) noexcept {
                if (dst) {
                    std::memcpy(dst, src, sizeof(D*));
                } else {
                    D* p;
                    std::memcpy(&p, src, sizeof p);
                    delete p;
                }
            };
        }
    }
    static void Relocate(Entry& dst, Entry& src) noexcept {
        dst.invoke = src.invoke;
        dst.target = src.target == src.storage ? dst.storage : src.target;
        dst.relocate = src.relocate;
        dst.token = src.token;
        dst.addedAt = src.addedAt;
        dst.removedAt = src.removedAt;
        if (src.relocate)
            src.relocate(dst.storage, src.storage);
        else
            std::memcpy(dst.storage, src.storage, kInline);
        src.relocate = nullptr;
    }
    static void Destroy(Entry& e) noexcept {
        if (e.relocate) e.relocate(nullptr, e.storage);
        e.relocate = nullptr;
    }
    static bool Matches(const Entry& e, const detail::ListenerKey& key) {
        if (e.removedAt != 0 || e.token != key.token) return false;
        return key.token != 0 || std::memcmp(e.storage, key.bytes, sizeof key.bytes) == 0;
    }
    static void Mark(Block* b, Entry& e) {
        e.removedAt = ++b->version;
        b->flags |= kDirty;
        --b->live;
    }

    static constexpr size_t BlockBytes(uint32_t capacity) {
        return sizeof(Block) + capacity * sizeof(Entry);
    }
    static Block* NewBlock(uint32_t capacity) {
        void* p = detail::AcquireListenerBlock(capacity, BlockBytes(capacity));
        Block* b = ::new (p) Block;
        b->capacity = capacity;
        return b;
    }
    static void ReleaseBlock(Block* b) noexcept {
        const uint32_t capacity = b->capacity;
        b->~Block();
        detail::ReleaseListenerBlock(b, capacity, BlockBytes(capacity));
    }
    static void FreeBlock(Block* b) noexcept {
        for (uint32_t i = 0; i < b->size; ++i) Destroy(b->entries()[i]);
        for (Node* n = b->pending; n;) {
            Node* next = n->next;
            Destroy(n->entry);
            delete n;
            n = next;
        }
        ReleaseBlock(b);
    }
    // Outside notifications only: moves the entries to a block of `capacity` slots.
    void Grow(uint32_t capacity) {
        Block* old = block_;
        Block* b = NewBlock(capacity);
        if (old) {
            b->live = old->live;
            b->pending = old->pending;
            for (uint32_t i = 0; i < old->size; ++i) Relocate(b->entries()[i], old->entries()[i]);
            b->size = old->size;
            ReleaseBlock(old);
        }
        block_ = b;
    }
    // Outside notifications only: the waiting registrations join the array, in order.
    void MergePending() {
        Block* b = block_;
        uint32_t waiting = 0;
        for (Node* n = b->pending; n; n = n->next) ++waiting;
        if (b->size + waiting > b->capacity) {
            Grow(std::max(b->capacity * 2, b->size + waiting));
            b = block_;
        }
        for (Node* n = b->pending; n;) {
            Node* next = n->next;
            n->entry.addedAt = 0;
            Relocate(b->entries()[b->size++], n->entry);
            delete n;
            n = next;
        }
        b->pending = nullptr;
    }

    // Takes over `e` (destroying it if the list cannot).
    void Insert(Entry& e) {
        try {
            Block* b = block_;
            if (b && b->depth != 0) {
                Node* node = new Node;
                e.addedAt = ++b->version;
                Relocate(node->entry, e);
                Node** tail = &b->pending;
                while (*tail) tail = &(*tail)->next;
                *tail = node;
                ++b->live;
                b->flags |= kDirty;
                return;
            }
            if (b && b->pending) MergePending();
            if (!block_ || block_->size == block_->capacity)
                Grow(block_ ? block_->capacity * 2 : 1);
            b = block_;
            Relocate(b->entries()[b->size++], e);
            ++b->live;
        } catch (...) {
            Destroy(e);
            throw;
        }
    }

    bool Erase(const detail::ListenerKey& key) {
        Block* b = block_;
        if (!b) return false;
        // The waiting registrations are the newest.
        Node* match = nullptr;
        Node** link = nullptr;
        for (Node** l = &b->pending; *l; l = &(*l)->next)
            if (Matches((*l)->entry, key)) {
                match = *l;
                link = l;
            }
        if (match) {
            if (b->depth != 0) {
                Mark(b, match->entry);
            } else {
                *link = match->next;
                Destroy(match->entry);
                delete match;
                --b->live;
                ReleaseIfEmpty();
            }
            return true;
        }
        Entry* entries = b->entries();
        for (uint32_t i = b->size; i-- > 0;) {
            if (!Matches(entries[i], key)) continue;
            if (b->depth != 0) {
                Mark(b, entries[i]);
                return true;
            }
            Destroy(entries[i]);
            for (uint32_t j = i + 1; j < b->size; ++j) Relocate(entries[j - 1], entries[j]);
            --b->size;
            --b->live;
            ReleaseIfEmpty();
            return true;
        }
        return false;
    }
    void ReleaseIfEmpty() {
        if (block_->live != 0) return;
        Block* b = block_;
        block_ = nullptr;
        FreeBlock(b);
    }

    // Runs when the outermost notification ends: drops the marked entries and lets the waiting
    // ones join, keeping the order.
    void Sweep() const noexcept {
        Block* b = block_;
        Entry* entries = b->entries();
        uint32_t kept = 0;
        for (uint32_t i = 0; i < b->size; ++i) {
            if (entries[i].removedAt != 0) {
                Destroy(entries[i]);
            } else {
                if (kept != i) Relocate(entries[kept], entries[i]);
                ++kept;
            }
        }
        b->size = kept;
        for (Node** l = &b->pending; *l;) {
            Node* n = *l;
            if (n->entry.removedAt != 0) {
                *l = n->next;
                Destroy(n->entry);
                delete n;
            } else {
                n->entry.addedAt = 0;
                l = &n->next;
            }
        }
        b->version = 0;
        b->flags = 0;
        auto* self = const_cast<CallbackList*>(this);
        if (b->live == 0) {
            self->block_ = nullptr;
            FreeBlock(b);
            return;
        }
        if (b->pending) {
            try {
                self->MergePending();
            } catch (...) {
                // Out of memory: they stay waiting (notifications call them after the array) and
                // the end of the next notification, or the next registration, tries again.
                b->flags = kDirty;
            }
        }
    }

    // Ends a notification, also one a listener threw out of.
    static void EndNotification(const CallbackList* list, Block* b) noexcept {
        if (--b->depth == 0 && b->flags != 0) [[unlikely]]
            Finish(list, b);
    }
    [[gnu::noinline]] static void Finish(const CallbackList* list, Block* block) noexcept {
        if (block->flags & kOrphaned)
            FreeBlock(block);
        else
            list->Sweep();
    }

    void Notify(Args... args) const {
        Block* b = block_;
        if (b->flags & kDirty) [[unlikely]] {
            NotifyMarked(b, args...);
            return;
        }
        // Nothing was removed before this notification began: whatever is marked during it was
        // marked after, and is still called. (A handler rather than a guard object: the guard
        // made the compiler keep its fields on the stack for every notification.)
        ++b->depth;
        try {
            for (Entry *e = b->entries(), *last = e + b->size; e != last; ++e)
                e->invoke(e->target, args...);
        } catch (...) {
            EndNotification(this, b);
            throw;
        }
        EndNotification(this, b);
    }
    [[gnu::noinline]] void NotifyMarked(Block* b, Args... args) const {
        const uint32_t start = b->version;
        ++b->depth;
        try {
            for (Entry *e = b->entries(), *last = e + b->size; e != last; ++e)
                if (e->removedAt == 0 || e->removedAt > start) e->invoke(e->target, args...);
            if (b->pending) NotifyPending(b, start, args...);
        } catch (...) {
            EndNotification(this, b);
            throw;
        }
        EndNotification(this, b);
    }
    [[gnu::noinline]] static void NotifyPending(Block* b, uint32_t start, Args... args) {
        for (Node* n = b->pending; n; n = n->next) {
            Entry& e = n->entry;
            if (e.addedAt > start) break;  // added after this notification began, as all after it
            if (e.removedAt == 0 || e.removedAt > start) e.invoke(e.target, args...);
        }
    }

    mutable Block* block_ = nullptr;
};

template <class... Args>
class CallbackList<void(Args...), ListenerThreads::Any>
    : public detail::ListenerForms<CallbackList<void(Args...), ListenerThreads::Any>, Args...> {
    friend detail::ListenerForms<CallbackList, Args...>;

  public:
    using Function = std::function<void(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_pointer_v<std::decay_t<F>>) ListenerToken
        Add(F&& fn) {
        ListenerToken t{detail::NextListenerToken()};
        detail::ListenerKey key;
        key.token = t.value;
        Insert(Entry{key, Function(std::forward<F>(fn))});
        return t;
    }
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Insert(Entry{detail::MemberKey(object, method),
                     [object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); }});
    }
    void Add(void (*fn)(Args...)) { Insert(Entry{detail::FunctionKey(fn), fn}); }

    void Clear() { list_.store(nullptr); }
    size_t Count() const {
        auto l = list_.load(std::memory_order_acquire);
        return l ? l->size() : 0;
    }

    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_.load(std::memory_order_acquire);
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.fn(args...);
    }

  private:
    struct Entry {
        detail::ListenerKey key;
        Function fn;
    };
    using List = std::vector<Entry>;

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

    bool Erase(const detail::ListenerKey& key) {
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
