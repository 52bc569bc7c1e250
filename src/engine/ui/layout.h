// Layouts of the widget toolkit: grids and tables that place their active children on "Reposition" (a
// by-name message, so list boxes can ask any layout), and a wrap-around list that re-sorts its children on
// "SortAlphabetically". Inactive children are skipped and keep their place.
#pragma once
#include <functional>

#include "engine/object/scene_object.h"
#include "engine/util/bounds.h"

namespace engine {

/// The box around every active widget at or below `content`, in the local space of `relativeTo`; a box of
/// no size at `content`'s place when it holds none.
Bounds relativeWidgetBounds(const Transform& relativeTo, const Transform& content);

/// What grids and tables share: a layout now on request, or on the next frame when asked to.
class UILayout : public Component {
public:
    /// Lays out on the next frame (set when a child list changes without a request).
    bool repositionNow = false;
    /// Called after each layout.
    std::function<void()> onReposition;

    /// Places the active children now.
    void Reposition();
    /// Times the layout ran.
    int repositionCount() const { return count_; }

protected:
    virtual void place() = 0;
    void start() override { Reposition(); }
    void update() override;

private:
    int count_ = 0;
};

/// Children in cells of a fixed size, row by row (Horizontal) or column by column (Vertical), from the
/// top left going right and down.
class UIGrid : public UILayout {
public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    /// Virtual pixels per cell.
    float cellWidth = 200, cellHeight = 200;
    /// Cells per row (or column); 0 puts every child on one line.
    int maxPerLine = 0;
    /// Orders the children by name before placing them.
    bool sortAlphabetically = false;
    /// Puts the children whose name holds "[block]" before the others, each part keeping its order.
    bool isSortBlock = false;

protected:
    void place() override;
};

/// Children in rows of `columns` cells, each row as high and each column as wide as its largest child's
/// widgets, `padding` around every cell; 0 columns puts them all in one column.
class UITable : public UILayout {
public:
    int columns = 0;
    Vector2 padding;

protected:
    void place() override;
};

/// A wrap-around list's order: its children by name, `itemSize` virtual pixels apart along the axis.
class UIWrapContent : public Component {
public:
    float itemSize = 100;
    /// Lays the children out along x (else down along y).
    bool horizontal = true;

    /// Orders the children by name and places them in that order.
    void SortAlphabetically();
    int sortCount() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace engine
