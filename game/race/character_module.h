#pragma once
// The contract of a rider's modules (movement, sensors, ragdoll, award counter): the character
// finds them when it is created, hands itself over as their owner and lets them subscribe to its
// callback lists before its own first frame.
#include "engine/core/object.h"

namespace gravelrun {

class Character;

class ICharacterModule {
  public:
    virtual ~ICharacterModule() = default;
    virtual Character* Owner() const = 0;
    // The owner for code that cannot go on without it: a module on an object with no character
    // (broken content) raises the engine's null-reference error, which reports the component and
    // disables it, instead of dereferencing null.
    Character& Rider() const {
        Character* c = Owner();
        if (!c) engine::ThrowNullReference(false);
        return *c;
    }
    virtual void SetOwner(Character* owner) = 0;
    virtual void Init() = 0;
    // Part of the contract for modules that need a second pass; nothing calls it.
    virtual void LateInit() = 0;
};

}  // namespace gravelrun
