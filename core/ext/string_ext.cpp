/*
 * Wraps text in rich-text tags by appending the pieces to one reused static string and returning a
 * copy of it. The named colours go through the engine::Color overload, which turns the channels
 * into hex digits and passes them to the text overload that writes the tag.
 */
#include "core/ext/string_ext.h"

#include <cmath>

namespace brindle {
namespace {

// Clearing keeps the capacity, so later calls can append without allocating again. The reference
// is good only until the next call.
std::string& Builder() {
    static std::string builder;
    builder.clear();
    return builder;
}

std::string Wrap(std::string_view open, std::string_view str, std::string_view close) {
    std::string& b = Builder();
    b.append(open).append(str).append(close);
    // Returned by value, so in nested calls such as Bold(Italic(s)) the inner result no longer
    // depends on the buffer the outer call clears.
    return b;
}

int Channel(float v) {
    const float clamped = v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
    // Under the default rounding mode 0.5 gives 127.5 and then 128, written as "80".
    return static_cast<int>(std::nearbyint(clamped * 255.0f));
}

}  // namespace

std::string StringExt::Bold(std::string_view str) {
    return Wrap("<b>", str, "</b>");
}

std::string StringExt::Italic(std::string_view str) {
    return Wrap("<i>", str, "</i>");
}

std::string StringExt::Size(std::string_view str, int size) {
    std::string& b = Builder();
    b.append("<size=").append(std::to_string(size)).append(">").append(str).append("</size>");
    return b;
}

std::string StringExt::Color(std::string_view str, std::string_view color) {
    std::string& b = Builder();
    b.append("<color=").append(color).append(">").append(str).append("</color>");
    return b;
}

std::string StringExt::ToHexRGB(const engine::Color& color) {
    static const char* hex = "0123456789abcdef";
    std::string out(6, '0');
    const int channels[3] = {Channel(color.r), Channel(color.g), Channel(color.b)};
    for (int i = 0; i < 3; ++i) {
        // High four bits first, then the low four: 235 is 14 * 16 + 11, giving "eb". Alpha is not
        // written.
        out[2 * i] = hex[channels[i] >> 4];
        out[2 * i + 1] = hex[channels[i] & 0xf];
    }
    return out;
}

std::string StringExt::Color(std::string_view str, const engine::Color& color) {
    return Color(str, "#" + ToHexRGB(color));
}

std::string StringExt::Green(std::string_view str) {
    return Color(str, engine::Color(0, 1, 0));
}
std::string StringExt::Red(std::string_view str) {
    return Color(str, engine::Color(1, 0, 0));
}
std::string StringExt::Blue(std::string_view str) {
    return Color(str, engine::Color(0, 0, 1));
}
std::string StringExt::Yellow(std::string_view str) {
    // These fractions are 235/255 and 4/255, so the tag reads "#ffeb04".
    return Color(str, engine::Color(1, 0.92156863f, 0.015686275f));
}
std::string StringExt::Magenta(std::string_view str) {
    return Color(str, engine::Color(1, 0, 1));
}
std::string StringExt::Orange(std::string_view str) {
    return Color(str, engine::Color(1, 0.5f, 0));
}
std::string StringExt::Cyan(std::string_view str) {
    return Color(str, engine::Color(0, 1, 1));
}

}  // namespace brindle
