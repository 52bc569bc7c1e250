/*
 * Holds the widget's rectangle arithmetic, its render notifications and the mesh building that
 * drawing relies on. Size and pivot give the local corners, from which the world corners, bounds
 * and sides in the parent's space follow. placeSides goes the other way, turning wanted sides into
 * a size and position.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/panel.h"

namespace engine {

// Fractions of the width from the left and of the height from the bottom.
Vector2 pivotOffset(UIPivot pivot) {
    switch (pivot) {
        case UIPivot::TopLeft:
            return {0, 1};
        case UIPivot::Top:
            return {0.5f, 1};
        case UIPivot::TopRight:
            return {1, 1};
        case UIPivot::Left:
            return {0, 0.5f};
        case UIPivot::Center:
            return {0.5f, 0.5f};
        case UIPivot::Right:
            return {1, 0.5f};
        case UIPivot::BottomLeft:
            return {0, 0};
        case UIPivot::Bottom:
            return {0.5f, 0};
        case UIPivot::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0.5f};
}

void UIGeometry::clear() {
    texture = nullptr;
    vertices.clear();
    indices.clear();
}

void UIGeometry::addQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                         Color color) {
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], color, uvs[i]});
    // Corners must run around the outline; a second quad has base 4 and adds 4, 5, 6, 6, 7, 4.
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

void UIGeometry::addFan(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, Color color) {
    // Too few points add no vertices either. Otherwise uvs needs an entry for each point, and five
    // points give three triangles around the first.
    if (points.size() < 3) return;
    int base = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i < points.size(); ++i) vertices.push_back({points[i], color, uvs[i]});
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i)
        indices.insert(indices.end(), {base, base + i, base + i + 1});
}

std::uint64_t UIWidget::addOnRender(RenderNotification notification) {
    std::uint64_t id = nextRenderId_++;
    onRender_.emplace_back(id, std::move(notification));
    return id;
}

void UIWidget::removeOnRender(std::uint64_t id) {
    std::erase_if(onRender_, [id](const auto& n) { return n.first == id; });
}

void UIWidget::setOnRender(RenderNotification notification) {
    // Also drops notifications added through addOnRender; an empty argument just clears.
    onRender_.clear();
    if (notification) addOnRender(std::move(notification));
}

void UIWidget::notifyRender(Material& material) {
    if (onRender_.empty()) return;
    // One removed during the round is therefore still called in it, and one added waits for the
    // next.
    auto copy = onRender_;  // a notification may subscribe or unsubscribe
    for (auto& [id, n] : copy)
        if (n) n(material);
}

void UIWidget::setWidth(int width) {
    width_ = std::max(0, width);
}
void UIWidget::setHeight(int height) {
    height_ = std::max(0, height);
}
void UIWidget::setDimensions(int width, int height) {
    setWidth(width);
    setHeight(height);
}

std::array<Vector3, 4> UIWidget::localCorners() const {
    Vector2 p = pivotOffset();
    // With TopLeft and 100 by 40, x runs from 0 to 100 and y from -40 to 0.
    float x0 = -p.x * width_, y0 = -p.y * height_;
    float x1 = x0 + width_, y1 = y0 + height_;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> UIWidget::worldCorners() const {
    auto c = localCorners();
    for (auto& p : c) p = transform().transformPoint(p);
    return c;
}

Bounds UIWidget::localBounds() const {
    auto c = localCorners();
    // Corners 0 and 2 are the minimum and maximum because sizes are never negative.
    return Bounds::minMax(c[0], c[2]);
}

UIPanel* UIWidget::panel() const {
    return UIPanel::find(transform());
}

void UIWidget::fill(UIGeometry&, const UIFillContext&) {}

std::array<float, 4> UIWidget::ownSides() const {
    Vector3 pos = transform().localPosition(), scale = transform().localScale();
    auto c = localCorners();
    // Rotation is left out.
    return {pos.x + c[0].x * scale.x, pos.y + c[0].y * scale.y, pos.x + c[2].x * scale.x,
            pos.y + c[2].y * scale.y};
}

void UIWidget::placeSides(float left, float bottom, float right, float top) {
    Vector3 pos = transform().localPosition(), scale = transform().localScale();
    // A zero scale counts as 1 to avoid dividing by it.
    float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
    // Sizes are whole: sides 10 and 111 at scale 2 give 50.5, stored as 51.
    int w = static_cast<int>(std::floor((right - left) / sx + 0.5f));
    int h = static_cast<int>(std::floor((top - bottom) / sy + 0.5f));
    setDimensions(w, h);
    Vector2 p = pivotOffset();
    Vector3 placed{left + p.x * (right - left), bottom + p.y * (top - bottom), pos.z};
    if (placed != pos) transform().setLocalPosition(placed);
}

}  // namespace engine
