#pragma once
// References a component cannot work without. Require gives the object behind one, or, when the
// reference is empty or its object is gone, logs one error naming the object, the component and the
// field, disables the component and gives null, so the frame goes on without it:
//
//   void Rock::Start() {
//       CollidableObject* trigger = engine::Require(_trigger, this, "_trigger");
//       if (!trigger) return;
//       ...
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

void ReportMissingReference(Component* owner, std::string_view field, bool wasAssigned);

template <class T>
T* Require(const Ref<T>& ref, Component* owner, std::string_view field) {
    if (T* p = ref.get()) return p;
    ReportMissingReference(owner, field, ref.assigned());
    return nullptr;
}

}  // namespace engine
