#pragma once
// The typed member a typed reference forwards to, cast once per member. While the reference's
// handle still names the member the cast was made for and that member lives, a use costs a compare
// of the handle with the cached one, the member's slot generation and its destruction flag: no
// look-up through the object table's bounds, no dynamic_cast.
#include <string>

#include "engine/core/object.h"
#include "mvvm/fields_validation.h"

namespace brindle::mvvm {

template <class Typed>
class MemberCast {
  public:
    // The cached member when `handle` names it and it is alive; null otherwise (the caller casts).
    Typed* Cached(engine::ObjectId handle) const {
        // A null handle never matches: `typed_` is null until a cast succeeds.
        if (typed_ && handle == for_ && engine::Object::StillResolves(handle) &&
            !typed_->destroyRequested()) [[likely]]
            return typed_;
        return nullptr;
    }
    // Casts `member` (alive) and remembers it; a member of another type raises the invalid cast
    // error naming `valueType()`, the type the reference wants.
    template <class Member>
    Typed& CastOrThrow(Member& member, std::string (*valueType)()) const {
        typed_ = dynamic_cast<Typed*>(&member);
        for_ = typed_ ? member.id() : engine::ObjectId{};
        if (!typed_) ThrowInvalidCast(member, valueType());
        return *typed_;
    }

  private:
    // Mutable: references cast lazily from const operations; copies keep the cache, as it is
    // keyed by the handle.
    mutable Typed* typed_ = nullptr;
    mutable engine::ObjectId for_{};
};

}  // namespace brindle::mvvm
