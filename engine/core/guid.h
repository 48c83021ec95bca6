#pragma once
#include <string>

namespace engine {

// A fresh random GUID in its 36-character lower-case text form (8-4-4-4-12 hexadecimal digits).
std::string NewGuid();
bool IsGuidText(const std::string& s);

}  // namespace engine
