#pragma once
// MS-NRBF writer. The layout follows the reference writer (BinaryFormatter): the root gets id 1,
// class metadata is written once per layout and reused through ClassWithId, libraries are written
// just before their first use, nested class instances and arrays are referenced by id and written
// after the referring object in first-referenced order, and value-type instances are written in
// place. Identical strings are written once and referenced afterwards.

#include <cstdint>
#include <ostream>
#include <vector>

#include "saving/nrbf/value.h"

namespace brindle::saving::nrbf {

// Serializes the graph rooted at `root`. A primitive root is written boxed (a system class named
// for its type with the one member "m_value"). Throws std::invalid_argument for a graph the format
// cannot hold: a null root, a class whose values do not match its layout, a primitive member that
// holds a value of another type, or value-type instances that contain themselves.
std::vector<std::uint8_t> Write(const Value& root);
void Write(const Value& root, std::ostream& out);

}  // namespace brindle::saving::nrbf
