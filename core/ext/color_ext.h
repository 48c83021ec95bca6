#pragma once
// Colour helpers.
#include <optional>

#include "engine/core/math.h"

namespace brindle {

struct ColorExt {
    using Color = engine::Color;

    // The colour with each given component replaced.
    static Color With(const Color& color, std::optional<float> r = std::nullopt,
                      std::optional<float> g = std::nullopt, std::optional<float> b = std::nullopt,
                      std::optional<float> a = std::nullopt) {
        return Color(r.value_or(color.r), g.value_or(color.g), b.value_or(color.b),
                     a.value_or(color.a));
    }
    // r, g and b times the given factors (a missing one leaves its channel); alpha becomes 1.
    static Color Mult(const Color& color, std::optional<float> r, std::optional<float> g,
                      std::optional<float> b = std::nullopt) {
        return Color(color.r * r.value_or(1.0f), color.g * g.value_or(1.0f),
                     color.b * b.value_or(1.0f), 1.0f);
    }
    // r, g and b times `by`; alpha becomes 1.
    static Color Mult(const Color& color, float by) {
        return Color(color.r * by, color.g * by, color.b * by, 1.0f);
    }
};

}  // namespace brindle
