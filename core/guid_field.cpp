#include "core/guid_field.h"

#include "engine/core/guid.h"

namespace brindle {

GUIDField GUIDField::Default() {
    return GUIDField(NewGUID(), "NO_ID", false);
}

void GUIDField::SetUserDefinedID(std::string value) {
    _userDefinedId = std::move(value);
    _usingUserDefinedId = true;
}

void GUIDField::Validate() {
    if (_userDefinedId.empty()) _userDefinedId = "NO_ID";
    if (_guid.empty()) _guid = NewGUID();
}

std::string GUIDField::NewGUID() {
    return engine::NewGuid();
}

namespace {

// The hash walks code units in pairs; this keeps its state so that UTF-8 text can be fed one
// decoded unit at a time without building a UTF-16 copy.
struct IdentityHasher {
    uint32_t h1 = 5381;
    uint32_t h2 = 5381;
    bool odd = false;  // the next unit goes to h2
    bool stopped = false;

    // False once the walk has ended (at the first unit 0).
    bool Feed(char16_t unit) {
        if (stopped) return false;
        if (unit == 0) {
            stopped = true;
            return false;
        }
        if (odd)
            h2 = (h2 * 33u) ^ static_cast<uint32_t>(unit);
        else
            h1 = (h1 * 33u) ^ static_cast<uint32_t>(unit);
        odd = !odd;
        return true;
    }
    int32_t Result() const { return static_cast<int32_t>(h1 + h2 * 1566083941u); }
};

// Decodes UTF-8 into UTF-16 code units, handing each to `sink` until it returns false. Malformed
// sequences yield U+FFFD, one per maximal bad prefix.
template <class Sink>
void DecodeUtf8(std::string_view s, Sink&& sink) {
    constexpr char16_t kReplacement = 0xFFFD;
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            if (!sink(static_cast<char16_t>(b0))) return;
            ++i;
            continue;
        }
        int length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if ((b0 & 0xE0) == 0xC0) {
            length = 2, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, cp = b0 & 0x07, minimum = 0x10000;
        } else {
            if (!sink(kReplacement)) return;
            ++i;
            continue;
        }
        int taken = 1;
        while (taken < length && i + taken < s.size() &&
               (static_cast<unsigned char>(s[i + taken]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + taken]) & 0x3F);
            ++taken;
        }
        i += taken;
        if (taken < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (!sink(kReplacement)) return;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            if (!sink(static_cast<char16_t>(0xD800 + (cp >> 10)))) return;
            if (!sink(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)))) return;
        } else if (!sink(static_cast<char16_t>(cp))) {
            return;
        }
    }
}

}  // namespace

int32_t GUIDField::StringToHash(std::u16string_view text) {
    IdentityHasher hasher;
    for (char16_t unit : text)
        if (!hasher.Feed(unit)) break;
    return hasher.Result();
}

int32_t GUIDField::StringToHash(std::string_view utf8) {
    IdentityHasher hasher;
    DecodeUtf8(utf8, [&](char16_t unit) { return hasher.Feed(unit); });
    return hasher.Result();
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    DecodeUtf8(utf8, [&](char16_t unit) {
        out.push_back(unit);
        return true;
    });
    return out;
}

}  // namespace brindle
