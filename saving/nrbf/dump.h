#pragma once
// A canonical text form of a graph, one value per line, for diagnostics and for comparing graphs
// with other implementations: arrays, lists and reference-type class instances are numbered in
// depth-first order ("@3") and printed once, later occurrences as "ref @3"; floats are printed as
// their bit patterns; a List<T> is printed as its items.

#include <string>

#include "saving/nrbf/value.h"

namespace brindle::saving::nrbf {

std::string Dump(const Value& root);

}  // namespace brindle::saving::nrbf
