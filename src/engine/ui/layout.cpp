/*
 * Places active children in grids, tables and name-sorted lists by writing their local positions.
 * Grids and tables share one path: Reposition, whether called directly, at start or through the
 * pending flag in update, runs the subclass's place, then counts the run and calls the callback.
 * Tables derive their cell sizes from relativeWidgetBounds, while grids and wrap lists step by
 * fixed distances. Sorting rewrites the sibling order, so it comes before the children are
 * collected.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/widget.h"

namespace engine {
namespace {
std::vector<Transform*> activeChildren(Transform& t) {
    std::vector<Transform*> out;
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (Transform* c = t.child(i); c->sceneObject().activeSelf()) out.push_back(c);
    return out;
}

void sortByName(Transform& parent) {
    std::vector<Transform*> kids;
    for (std::size_t i = 0; i < parent.childCount(); ++i) kids.push_back(parent.child(i));
    // Names compare as strings, so "item10" comes before "item2"; the stable sort keeps children
    // with equal names in their order.
    std::stable_sort(kids.begin(), kids.end(), [](Transform* a, Transform* b) {
        return a->sceneObject().name() < b->sceneObject().name();
    });
    // Walks the copied list, because every move shifts the indices that child() reads by.
    for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->setSiblingIndex(static_cast<int>(i));
}
}  // namespace

Bounds relativeWidgetBounds(const Transform& relativeTo, const Transform& content) {
    bool any = false;
    Vector3 lo, hi;
    for (UIWidget* w : content.sceneObject().getComponentsInChildren<UIWidget>()) {
        for (Vector3 c : w->worldCorners()) {
            Vector3 p = relativeTo.inverseTransformPoint(c);
            // The first corner seeds both ends; starting from zero would stretch the box to the
            // origin of `relativeTo`.
            if (!any) lo = hi = p;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
            any = true;
        }
    }
    if (!any) {
        Vector3 p = relativeTo.inverseTransformPoint(content.position());
        return Bounds((p), Vector3{});
    }
    return Bounds((lo + hi) * 0.5f, hi - lo);
}

void UILayout::Reposition() {
    // Cleared before placing, so a request made by the callback survives until the next update.
    repositionNow = false;
    place();
    ++count_;
    if (onReposition) onReposition();
}

void UILayout::update() {
    if (repositionNow) Reposition();
}

void UIGrid::place() {
    if (sortAlphabetically) sortByName(transform());
    int x = 0, y = 0;
    auto children = activeChildren(transform());
    // Reorders the local list alone: the cells change, the sibling order does not.
    if (isSortBlock)
        std::stable_partition(children.begin(), children.end(), [](Transform* c) {
            return c->sceneObject().name().find("[block]") != std::string::npos;
        });
    for (Transform* c : children) {
        Vector3 p = c->localPosition();
        // With 3 per line and 200 by 200 cells, the sixth child has x = 2, y = 1: Horizontal puts
        // it at (400, -200), Vertical at (200, -400).
        p = arrangement == Arrangement::Horizontal ? Vector3{cellWidth * x, -cellHeight * y, p.z}
                                                   : Vector3{cellWidth * y, -cellHeight * x, p.z};
        c->setLocalPosition(p);
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
}

void UITable::place() {
    auto kids = activeChildren(transform());
    const int cols = columns > 0 ? columns : 1;
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and no children give none.
    const int rows = static_cast<int>((kids.size() + cols - 1) / cols);
    std::vector<Bounds> boxes;
    for (Transform* c : kids) boxes.push_back(relativeWidgetBounds(*c, *c));
    std::vector<float> colWidth(cols, 0), rowHeight(rows, 0);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        colWidth[i % cols] = std::max(colWidth[i % cols], boxes[i].size().x);
        rowHeight[i / cols] = std::max(rowHeight[i / cols], boxes[i].size().y);
    }
    float top = 0;
    for (int r = 0; r < rows; ++r) {
        float left = 0;
        for (int col = 0; col < cols; ++col) {
            std::size_t i = static_cast<std::size_t>(r * cols + col);
            if (i >= kids.size()) break;
            // The child's box sits at the cell's top left, padding inside.
            Bounds& b = boxes[i];
            Vector3 p = kids[i]->localPosition();
            // Subtracting the box's own edge makes up for an off-centre pivot: a box from -50 to
            // 50 with padding 10 in the first column goes to x = 60, so its left edge lies at 10.
            kids[i]->setLocalPosition({left + padding.x - b.min().x, top - padding.y - b.max().y, p.z});
            left += colWidth[col] + padding.x * 2;
        }
        top -= rowHeight[r] + padding.y * 2;
    }
}

void UIWrapContent::SortAlphabetically() {
    sortByName(transform());
    auto kids = activeChildren(transform());
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Vector3 p = kids[i]->localPosition();
        float at = itemSize * static_cast<float>(i);
        kids[i]->setLocalPosition(horizontal ? Vector3{at, p.y, p.z} : Vector3{p.x, -at, p.z});
    }
    ++count_;
}

}  // namespace engine
