/*
 * Resolves a reference's handle for the forwarding operations, turning an empty or destroyed
 * member into a NullReferenceError at the point of use.
 */
#include "mvvm/member_references.h"

namespace brindle::mvvm {

DataModelProperty<>& Property<void>::MemberOrThrow() const {
    DataModelProperty<>* m = _property.get();
    if (!m) throw NullReferenceError("Property reference has no member");
    return *m;
}

DataModelEvent<>& Event<void>::MemberOrThrow() const {
    DataModelEvent<>* m = _event.get();
    if (!m) throw NullReferenceError("Event reference has no member");
    return *m;
}

}  // namespace brindle::mvvm
