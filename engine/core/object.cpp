#include "engine/core/object.h"

#include <vector>

#include "engine/core/type_registry.h"

namespace engine {
const detail::ObjectSlot* detail::g_objectSlots = nullptr;
uint32_t detail::g_objectSlotCount = 0;

namespace {

using Slot = detail::ObjectSlot;

// Main-thread only, like every engine object.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null id
    std::vector<uint32_t> free;

    ObjectTable() { Publish(); }
    // Handles read the slots inline, through the published start and count.
    void Publish() {
        detail::g_objectSlots = slots.data();
        detail::g_objectSlotCount = static_cast<uint32_t>(slots.size());
    }
    ObjectId Add(Object* o) {
        uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back(Slot{});
            Publish();
        }
        slots[index].object = o;
        return ObjectId{index, slots[index].generation};
    }
    void Remove(ObjectId id) {
        if (id.index == 0 || id.index >= slots.size()) return;
        Slot& s = slots[id.index];
        if (s.generation != id.generation) return;
        s.object = nullptr;
        ++s.generation;
        free.push_back(id.index);
    }
};

// Never destroyed: objects that live until exit (those of static pools) unregister after every
// static destructor has run, and stay reachable from here.
ObjectTable& Table() {
    static ObjectTable* t = new ObjectTable;
    return *t;
}

// Only grows; destruction does not lower it.
uint64_t g_created = 0;

}  // namespace

Object::Object() : id_(Table().Add(this)) {
    ++g_created;
}

uint64_t Object::createdCount() {
    return g_created;
}

Object::~Object() {
    Table().Remove(id_);
}

void ThrowNullReference(bool wasAssigned) {
    throw NullReferenceError(wasAssigned ? "the object behind a reference has been destroyed"
                                         : "a reference that was never set was used");
}

void Object::Destroy(Object* obj) {
    // A repeated request is ignored, so a pending object is not asked twice.
    if (!obj || obj->destroyRequested_) return;
    obj->OnDestroyRequest(false);
}

// Does not test the flag, so an object already waiting for deletion can still be destroyed now.
void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    obj->OnDestroyRequest(true);
}

const TypeInfo* Object::registeredType() const {
    return TypeOf(this);
}

void Object::OnDestroyRequest(bool) {
    // Set before the delete, so a Ref reads null while derived destructors run. The object must
    // come from `new`.
    destroyRequested_ = true;
    delete this;
}

}  // namespace engine
