/*
 * Works out how many columns a grid of equal cells needs and where a given cell lies. CellRect
 * must get the count from ColumnsFor, since the index is split into column and row by it.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int FitCount(float length, int padding, float spacing, float cell) {
    const float step = spacing + cell;
    if (step <= 0) return 1;
    // The last cell needs no gap after it, so one spacing is added back: cells of 70 with gaps of
    // 10 in 310 give 320 / 80 = 4.
    return std::max(1, static_cast<int>(std::floor((length - padding + spacing + 0.001f) / step)));
}
}  // namespace

int GridLayoutGroup::ColumnsFor(int childCount, Vector2 size) const {
    const int count = std::max(1, _constraintCount);
    switch (_constraint) {
        case Constraint::FixedColumnCount:
            return count;
        case Constraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows need 3 columns.
            return std::max(1, (childCount + count - 1) / count);
        case Constraint::Flexible:
        default:
            return FitCount(size.x, _padding.horizontal(), _spacing.x, _cellSize.x);
    }
}

Rect GridLayoutGroup::CellRect(const Rect& parent, int index, int columns) const {
    columns = std::max(1, columns);
    const int col = index % columns, row = index / columns;
    const float x = parent.x + _padding.left + col * (_cellSize.x + _spacing.x);
    const float top = parent.y + parent.height - _padding.top - row * (_cellSize.y + _spacing.y);
    return {x, top - _cellSize.y, _cellSize.x, _cellSize.y};
}

}  // namespace engine
