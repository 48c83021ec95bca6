/*
 * Builds the shared placeholder sprite on demand and works out how many grid cells a rectangle
 * holds. Both entry points accept null: an absent image is left alone, and an absent grid counts
 * as 1 by 1.
 */
#include "engine/ui/ui_ext.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Sprite* GraphicExt::EmptySprite() {
    // Kept for the whole run: images anywhere may point at it.
    static Sprite* sprite = [] {
        auto* s = new Sprite();
        s->set_name("EmptySprite");
        s->set_texture(std::make_shared<Texture2D>(100, 100));
        s->_rect = {0, 0, 100, 100};
        s->_pivot = {0.5f, 0.5f};
        return s;
    }();
    return sprite;
}

void GraphicExt::SetEmptyTexture(Image* image) {
    if (image) image->set_sprite(EmptySprite());
}

Vector2Int LayoutGroupExt::GetFlexibleDimensions(const GridLayoutGroup* grid) {
    if (!grid) return {1, 1};
    const RectTransform* rt = grid->GetComponent<RectTransform>();
    const Rect r = rt ? rt->rect() : Rect{};
    // n cells need n - 1 gaps, so one extra spacing makes the length divide evenly. Length 340,
    // padding 20, spacing 10 and cell 100 give 330.001 / 110, hence 3.
    auto fit = [](float length, int padding, float spacing, float cell) {
        const float step = spacing + cell;
        // Avoids dividing by zero.
        if (step <= 0) return 1;
        return std::max(1,
                        static_cast<int>(std::floor((length - padding + spacing + 0.001f) / step)));
    };
    return {fit(r.width, grid->padding().horizontal(), grid->spacing().x, grid->cellSize().x),
            fit(r.height, grid->padding().vertical(), grid->spacing().y, grid->cellSize().y)};
}

}  // namespace engine
