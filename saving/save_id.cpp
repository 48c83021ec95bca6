/*
 * Builds save identifiers, judges names, and maps names to file names and back. IsValidSaveName
 * walks the text one UTF-8 sequence at a time through Utf8Length, while the two file-name
 * functions work on single bytes. Both of those rely on KeptInFileNames as one shared rule: if it
 * differed between them, names would no longer survive the round trip. Neither calls
 * IsValidSaveName, so the name rule has to be checked separately.
 */
#include "saving/save_id.h"

#include <cstdint>

#include "engine/core/guid.h"

namespace brindle::saving {

SaveID::SaveID() : _GUID(NewGUID()) {}

// _GUID stays empty here, so switching idType to GUID makes ToString return empty text until
// GenerateGUID is called.
SaveID::SaveID(std::string saveId) : _saveID(std::move(saveId)) {}

std::string SaveID::NewGUID() {
    return engine::NewGuid();
}

namespace {

bool KeptInFileNames(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// The length of the UTF-8 sequence at `s[i]`, or 0 when none starts there (overlong forms,
// surrogates and code points past U+10FFFF are not UTF-8).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length, and a smaller result is overlong: C0 80 decodes to 0, below the
    // 0x80 that two bytes must reach.
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

bool IsValidSaveName(std::string_view name, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return fail("it is empty");
    if (name == "." || name == "..") return fail("it names a folder");
    if (name.size() > 200) return fail("it is longer than 200 bytes");
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\') return fail("it holds a path separator");
        if (c < 0x20 || c == 0x7F) return fail("it holds a control character");
        const std::size_t n = Utf8Length(name, i);
        if (n == 0) return fail("it is not UTF-8 text");
        // Reading name[i + 1] stays in bounds because Utf8Length returned 2. C2 85 is U+0085 and
        // is refused, while C2 A0 passes.
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0)
            return fail("it holds a control character");  // U+0080 .. U+009F
        i += n;
    }
    return true;
}

std::string SaveFileName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptInFileNames(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> SaveNameFromFileName(std::string_view fileName) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        // Lower-case digits are refused too, since SaveFileName writes upper case: "%c3" gives
        // nullopt.
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (KeptInFileNames(static_cast<unsigned char>(c))) {
            out += c;
            continue;
        }
        // Both digits must lie inside the text: for "%2", i + 2 is 2, which equals the size, so it
        // is refused.
        if (c != '%' || i + 2 >= fileName.size()) return std::nullopt;
        const int hi = hex(fileName[i + 1]), lo = hex(fileName[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const auto byte = static_cast<unsigned char>(hi * 16 + lo);
        // Only the one encoding SaveFileName makes: a byte it keeps is never escaped.
        if (KeptInFileNames(byte)) return std::nullopt;
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

}  // namespace brindle::saving
