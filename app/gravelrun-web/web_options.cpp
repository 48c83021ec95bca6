/*
 * Reads the settings in one pass from left to right and stops at the first argument it cannot
 * take. Each value is checked before it is stored, so a refused one leaves its field alone.
 * Settings accepted earlier stay in `out` even when the result is false.
 */
#include "web_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace gravelrun::web {
namespace {

// The whole text must be the number: "12x" fails because parsing ends before the text does. Empty
// text and overflow show up in `ec`.
template <class T>
bool Number(std::string_view text, T min, T max, T& out) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// web_main.cpp builds "autopilot/NAME.json" from this name, so a slash or dot must not get in.
bool IsProfileName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace

bool ParseWebOptions(int argc, char** argv, WebOptions& out, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A setting that needs a value but comes last matches no branch that takes one and is
        // reported as unknown.
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : "";
        if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--seed" && hasValue) {
            uint64_t s = 0;
            if (!Number<uint64_t>(value, 0, UINT64_MAX, s)) {
                if (error) *error = "--seed takes a whole number";
                return false;
            }
            out.seed = s;
            ++i;
        } else if (arg == "--races" && hasValue) {
            int r = 0;
            if (!Number<int>(value, 1, 1000, r)) {
                if (error) *error = "--races takes a number from 1 to 1000";
                return false;
            }
            out.races = r;
            ++i;
        } else if (arg == "--profile" && hasValue) {
            if (!IsProfileName(value)) {
                if (error) *error = "--profile takes a name (letters, digits, - and _)";
                return false;
            }
            out.profile = std::string(value);
            ++i;
        } else {
            if (error) *error = "unknown setting " + std::string(arg);
            return false;
        }
    }
    return true;
}

}  // namespace gravelrun::web
