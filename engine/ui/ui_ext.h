#pragma once
// Small helpers over the canvas interface used by the framework and the game.
#include "engine/core/math.h"

namespace engine {

class Image;
class Sprite;
class GridLayoutGroup;

struct GraphicExt {
    // Gives the image the shared placeholder sprite: made once, on first use, from a new
    // 100 x 100 texture with its pivot at the centre.
    static void SetEmptyTexture(Image* image);
    static Sprite* EmptySprite();
};

struct LayoutGroupExt {
    // How many cells fit along x and along y of the grid's rectangle (as of the last layout):
    // floor((length - padding + spacing + 0.001) / (spacing + cell size)), at least 1.
    static Vector2Int GetFlexibleDimensions(const GridLayoutGroup* grid);
};

}  // namespace engine
