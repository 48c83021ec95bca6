#include "saving/save_id.h"

#include "engine/core/guid.h"

namespace brindle::saving {

SaveID::SaveID() : _GUID(NewGUID()) {}

SaveID::SaveID(std::string saveId) : _saveID(std::move(saveId)) {}

std::string SaveID::NewGUID() {
    return engine::NewGuid();
}

bool IsPortableFileName(std::string_view name, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return fail("it is empty");
    if (name == "." || name == "..") return fail("it names a folder");
    if (name.size() > 200) return fail("it is longer than 200 bytes");
    for (char c : name) {
        const bool portable = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (c == '/' || c == '\\') return fail("it holds a path separator");
        if (!portable) return fail("it holds a character that is not portable in file names");
    }
    return true;
}

}  // namespace brindle::saving
