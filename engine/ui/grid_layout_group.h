#pragma once
// A layout group that places its children's rectangles in a grid of equal cells, filled row by
// row from the top-left corner (the rectangles' own anchors and positions are overridden).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Insets of a rectangle, in canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class GridLayoutGroup : public Component {
  public:
    enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    RectOffset _padding;
    Vector2 _cellSize{100, 100};
    Vector2 _spacing{0, 0};
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;

    const RectOffset& padding() const { return _padding; }
    Vector2 cellSize() const { return _cellSize; }
    Vector2 spacing() const { return _spacing; }
    void set_padding(const RectOffset& p) { _padding = p; }
    void set_cellSize(Vector2 v) { _cellSize = v; }
    void set_spacing(Vector2 v) { _spacing = v; }
    Constraint constraint() const { return _constraint; }
    void set_constraint(Constraint c) { _constraint = c; }
    int constraintCount() const { return _constraintCount; }
    void set_constraintCount(int n) { _constraintCount = n < 1 ? 1 : n; }

    // Columns used for `childCount` children in a rectangle `width` wide.
    int ColumnsFor(int childCount, Vector2 size) const;
    // The rectangle of cell `index` inside `parent` (canvas units, y up).
    Rect CellRect(const Rect& parent, int index, int columns) const;
};

}  // namespace engine
