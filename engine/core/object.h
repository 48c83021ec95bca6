#pragma once
// Engine objects and the handles that refer to them. Every object has a slot in one object table;
// a handle (Ref<T>) is the slot index plus the slot's generation, so a handle to a destroyed object
// reads as null instead of dangling.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class TypeInfo;
class Object;

struct ObjectId {
    uint32_t index = 0;  // 0 is never used: a zero id is null
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    ObjectId id() const { return id_; }
    // A stable per-run number, as engines show in their logs.
    int32_t instanceId() const { return static_cast<int32_t>(id_.index); }

    // The registered type of this object's exact class (null for a type nobody registered).
    const TypeInfo* registeredType() const;

    // True from the moment destruction was requested (deferred destruction keeps the object
    // readable until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

    // Requests destruction; scene objects and components go at the end of the frame.
    static void Destroy(Object* obj);
    // Destroys now. Only for objects that are not being iterated (tests, tools, owners).
    static void DestroyImmediate(Object* obj);

    // True when `obj` is non-null and not destroyed: the engine's notion of a "live" reference.
    static bool IsAlive(const Object* obj) { return obj && !obj->destroyRequested_; }

    static Object* Resolve(ObjectId id);
    // For an id that has resolved before (slots are never taken away, so its index is in range):
    // whether it still names its object.
    static bool StillResolves(ObjectId id);
    // Engine objects made since the program started (for measuring what a stretch of play makes).
    static uint64_t createdCount();

  protected:
    // Scene objects and components defer the deletion to the end of the frame unless `immediate`;
    // the default deletes at once (assets and plain objects).
    virtual void OnDestroyRequest(bool immediate);
    void MarkDestroyRequested() { destroyRequested_ = true; }

  private:
    std::string name_;
    ObjectId id_;
    bool destroyRequested_ = false;
};

namespace detail {
// The object table's slots, kept by object.cpp and read inline by every handle (main thread only,
// like every engine object). Slot 0 stays empty: the null id resolves to nothing.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
extern const ObjectSlot* g_objectSlots;
extern uint32_t g_objectSlotCount;
}  // namespace detail

inline Object* Object::Resolve(ObjectId id) {
    if (id.index >= detail::g_objectSlotCount) return nullptr;
    const detail::ObjectSlot& s = detail::g_objectSlots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

inline bool Object::StillResolves(ObjectId id) {
    return detail::g_objectSlots[id.index].generation == id.generation;
}

// An object reached through a reference that refers to nothing (never set, or its object is
// gone). Components that throw it are reported naming their object and type, and disabled.
class NullReferenceError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Raises the NullReferenceError of a handle that was never set or whose object is gone.
[[noreturn]] void ThrowNullReference(bool wasAssigned);

// A weak handle to an engine object. Reads as null once the object is gone (or its destruction
// has been requested). Copyable, comparable, cheap.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : id_(o.id()) {}

    // The object, or null when there is none or it has been destroyed.
    T* get() const {
        Object* o = Object::Resolve(id_);
        if (!o || o->destroyRequested()) return nullptr;
        return static_cast<T*>(o);
    }
    // The object even while its destruction is pending (still null once it is gone).
    T* getEvenIfDestroying() const { return static_cast<T*>(Object::Resolve(id_)); }
    // The object; a NullReferenceError when there is none (never a null dereference).
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    ObjectId id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    // Was this handle ever set (whether or not the object still lives)?
    bool assigned() const { return static_cast<bool>(id_); }

  private:
    T* Checked() const {
        T* p = get();
        if (!p) ThrowNullReference(assigned());
        return p;
    }
    ObjectId id_;
};

template <class>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// Checked downcast through the type system.
template <class T>
T* Cast(Object* o) {
    return dynamic_cast<T*>(o);
}

}  // namespace engine
