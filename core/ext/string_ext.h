#pragma once
// Rich-text markup for log lines and labels. All wrappers share one text builder (main thread
// only), cleared at each call.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace brindle {

struct StringExt {
    static std::string Bold(std::string_view str);
    static std::string Italic(std::string_view str);
    static std::string Size(std::string_view str, int size);
    static std::string Color(std::string_view str, std::string_view color);
    // "#rrggbb": channels clamped to 0..1, times 255, rounded half to even.
    static std::string Color(std::string_view str, const engine::Color& color);

    static std::string Green(std::string_view str);
    static std::string Red(std::string_view str);
    static std::string Blue(std::string_view str);
    static std::string Yellow(std::string_view str);
    static std::string Magenta(std::string_view str);
    static std::string Orange(std::string_view str);
    static std::string Cyan(std::string_view str);

    // The six lower-case hexadecimal digits of the colour's RGB.
    static std::string ToHexRGB(const engine::Color& color);
};

}  // namespace brindle
