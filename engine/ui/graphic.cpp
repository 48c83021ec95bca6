/*
 * Multiplies colour by tint per channel; group alpha scales only opacity.
 */
#include "engine/ui/graphic.h"

namespace engine {

Color Graphic::drawColor() const {
    return {_color.r * tint.r, _color.g * tint.g, _color.b * tint.b,
            _color.a * tint.a * groupAlpha_};
}

}  // namespace engine
