/*
 * Throws the errors for a Property or Event reference used without a live member.
 */
#include "mvvm/member_references.h"

namespace brindle::mvvm {

void Property<void>::ThrowNoMember() {
    throw NullReferenceError("Property reference has no member");
}

void Event<void>::ThrowNoMember() {
    throw NullReferenceError("Event reference has no member");
}

}  // namespace brindle::mvvm
