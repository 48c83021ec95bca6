#pragma once
// The error kinds the data model system raises for misuse it cannot ignore. General errors are
// std::runtime_error, argument errors std::invalid_argument, out-of-range std::out_of_range.
#include <stdexcept>
#include <string>

#include "engine/core/object.h"

namespace brindle::mvvm {

// A value of one type used where another is required (an untyped state of the wrong type, a
// member of another kind behind a typed reference).
class InvalidCastError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An operation this kind of member or provider does not offer.
class NotSupportedError : public std::logic_error {
  public:
    NotSupportedError() : std::logic_error("Specified method is not supported.") {}
    using std::logic_error::logic_error;
};

// A text that should have been a number and is not.
class FormatError : public std::runtime_error {
  public:
    FormatError() : std::runtime_error("Input string was not in a correct format.") {}
};

// A reference used without a member behind it. The engine's kind, so that a component that throws
// it is reported like one that used an empty object reference: named, with its empty references.
class NullReferenceError : public engine::NullReferenceError {
  public:
    using engine::NullReferenceError::NullReferenceError;
};

}  // namespace brindle::mvvm
